// The two fields that the extension editor reads from standard input, with
// the rules of the C library's "%2i" and "%3s" conversions: leading white
// space (line ends too) is skipped, at most the field width is taken, and
// whatever follows stays in the input for the next read.
#pragma once

#include <cstddef>

// A stream of bytes with one byte of look-ahead; -1 at the end.
class CCharSource {
 public:
  virtual ~CCharSource() = default;
  virtual int peek() = 0;
  virtual void take() = 0;
};

// Standard input through the text screen's one shared buffer.
class CStandardInput : public CCharSource {
 public:
  int peek() override;
  void take() override;
};

enum class FieldResult { converted, noMatch, endOfInput };

// "%Ni": an optional sign, then 0x and hex digits, 0 and octal digits, or
// decimal digits, all within `width` characters.
FieldResult readIntegerField(CCharSource& input, int width, int& value);

// "%Ns": a word of at most `width` non-blank bytes; `word` holds width + 1.
FieldResult readWordField(CCharSource& input, int width, char* word);

// Takes the input up to and including the next line end.
void discardRestOfLine(CCharSource& input);
