// Reading a generated batch file in tests, and the one golden text of its
// header and trailer that the batch tests compare with.
#pragma once

#include <string>

namespace testing_support {

// The generation time of a written file, "MM/DD/YY at HH:MM:SS", or a text
// that shows why it is missing.
std::string generationTime(const std::string& file);

// What the header records.
struct BatchCriteria {
  std::string product;  // name and version as the file shows them, "Quivel Pro 2.1 "
  std::string listed;   // directory and patterns, "C:\\DOCS\\*.*"
  bool subdirectories;
  std::string filters;  // the whole filters section, CR LF line ends
  std::string batchTemplate;
  std::string when;  // "MM/DD/YY at HH:MM:SS"
};

// The header exactly as the file must begin, with DOS line ends.
std::string goldenBatchHeader(const BatchCriteria& criteria);
// The trailer exactly as the file must end.
std::string goldenBatchTrailer(const std::string& product);

}  // namespace testing_support
