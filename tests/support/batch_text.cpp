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

std::string goldenBatchHeader(const BatchCriteria& c) {
  return "@ECHO OFF\r\n"
         "REM *************************************************************\r\n"
         "REM        " +
         c.product +
         " Generated Batch File Template         \r\n"
         "REM Each line below applies the template to one listed entry.\r\n"
         "REM \r\n"
         "REM Review the lines before running this file.\r\n"
         "REM -------------------------------------------------------------\r\n"
         "REM Generation criteria\r\n"
         "REM \r\n"
         "REM Path:\r\n"
         "REM    " +
         c.listed + "\r\n" +
         (c.subdirectories ? "REM    Subdirectories searched.\r\n"
                           : "REM    Subdirectories NOT searched.\r\n") +
         c.filters +
         "REM Template Line:\r\n"
         "REM    \"" +
         c.batchTemplate +
         "\"\r\n"
         "REM \r\n"
         "REM -------------------------------------------------------------\r\n"
         "REM \r\n"
         "REM This file generated on " +
         c.when +
         "\r\n"
         "REM *************************************************************\r\n"
         "\r\n"
         "ECHO Running " +
         c.product +
         " Batch file template...\r\n"
         "BREAK ON\r\n"
         "@ECHO ON\r\n";
}

std::string goldenBatchTrailer(const std::string& product) {
  return "@ECHO OFF\r\n\r\nECHO " + product + " Batch file ending.";
}

}  // namespace testing_support
