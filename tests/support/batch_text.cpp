#include "tests/support/batch_text.h"

#include <cctype>

namespace testing_support {

std::string generationTime(const std::string& file) {
  const std::string lead = "REM This file generated on ";
  const size_t at = file.find(lead);
  if (at == std::string::npos) return "(no generation line)";
  const std::string shape = "##/##/## at ##:##:##\r\n";
  const std::string when = file.substr(at + lead.size(), shape.size());
  if (when.size() != shape.size()) return "(cut off)";
  for (size_t i = 0; i < shape.size(); ++i)
    if (shape[i] == '#' ? !std::isdigit(static_cast<unsigned char>(when[i])) : when[i] != shape[i])
      return "(malformed: " + when + ")";
  return when.substr(0, when.size() - 2);
}

}  // namespace testing_support
