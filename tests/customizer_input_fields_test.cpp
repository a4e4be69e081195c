// The row number ("%2i") and extension ("%3s") fields read from standard
// input: what each read takes and what it leaves for the next.
#include <gtest/gtest.h>

#include <string>

#include "customizer/input_fields.h"

namespace {

class CStringSource : public CCharSource {
 public:
  explicit CStringSource(std::string text) : text_(std::move(text)) {}
  int peek() override { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : -1; }
  void take() override {
    if (at_ < text_.size()) ++at_;
  }
  std::string rest() const { return text_.substr(at_); }

 private:
  std::string text_;
  size_t at_ = 0;
};

TEST(CustomizerInputFields, RowNumberTakesAtMostTwoCharacters) {
  struct Case {
    const char* input;
    FieldResult result;
    int value;
    const char* rest;
  } cases[] = {
      {"7\n", FieldResult::converted, 7, "\n"},
      {"  \n\n 12\n", FieldResult::converted, 12, "\n"},
      {"50\n", FieldResult::converted, 50, "\n"},
      {"123\n", FieldResult::converted, 12, "3\n"},
      {"07\n", FieldResult::converted, 7, "\n"},  // octal
      {"010\n", FieldResult::converted, 1, "0\n"},
      {"08\n", FieldResult::converted, 0, "8\n"},  // 8 is no octal digit
      {"0x\n", FieldResult::converted, 0, "\n"},
      {"-5\n", FieldResult::converted, -5, "\n"},
      {"+9\n", FieldResult::converted, 9, "\n"},
      {"-12\n", FieldResult::converted, -1, "2\n"},
      {"M\n", FieldResult::noMatch, 0, "M\n"},
      {"- 3\n", FieldResult::noMatch, 0, " 3\n"},
      {"7B\n", FieldResult::converted, 7, "B\n"},
      {"", FieldResult::endOfInput, 0, ""},
      {" \n \n", FieldResult::endOfInput, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    CStringSource input(c.input);
    int value = 0;
    EXPECT_EQ(readIntegerField(input, 2, value), c.result);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(input.rest(), c.rest);
  }
}

TEST(CustomizerInputFields, ExtensionIsOneWordOfAtMostThreeBytes) {
  struct Case {
    const char* input;
    FieldResult result;
    const char* word;
    const char* rest;
  } cases[] = {
      {"bak\n", FieldResult::converted, "bak", "\n"},
      {"\n  txt\n", FieldResult::converted, "txt", "\n"},
      {"A B\n", FieldResult::converted, "A", " B\n"},
      {"A.B\n", FieldResult::converted, "A.B", "\n"},
      {"abcd\n", FieldResult::converted, "abc", "d\n"},
      {"...\n", FieldResult::converted, "...", "\n"},
      {"", FieldResult::endOfInput, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    CStringSource input(c.input);
    char word[4] = "";
    EXPECT_EQ(readWordField(input, 3, word), c.result);
    EXPECT_STREQ(word, c.word);
    EXPECT_EQ(input.rest(), c.rest);
  }
}

TEST(CustomizerInputFields, WhatOneReadLeavesAnswersTheNext) {
  // "A B": the extension read takes A, and the B is what the row number read
  // then finds, which is no number.
  CStringSource input("A B\n");
  char word[4];
  ASSERT_EQ(readWordField(input, 3, word), FieldResult::converted);
  int value = 0;
  EXPECT_EQ(readIntegerField(input, 2, value), FieldResult::noMatch);
  discardRestOfLine(input);
  EXPECT_EQ(input.rest(), "");
}

}  // namespace
