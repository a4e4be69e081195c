// Field conversions from standard input.
#include "customizer/input_fields.h"

#include "platform/text_screen.h"

// Reads numbers and words from a byte stream with one byte of look-ahead. The readers peek first
// and take a byte only once it belongs to the field, so the byte that ends a field stays for the
// next read.
int CStandardInput::peek() { return text_screen::peekInput(); }
void CStandardInput::take() { text_screen::takeInput(); }

namespace {

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// False at the end of the input.
bool skipBlanks(CCharSource& input) {
  for (;;) {
    const int c = input.peek();
    if (c < 0) return false;
    if (!isBlank(c)) return true;
    input.take();
  }
}

int digitValue(int c, int base) {
  int value;
  if (c >= '0' && c <= '9')
    value = c - '0';
  else if (c >= 'a' && c <= 'f')
    value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    value = c - 'A' + 10;
  else
    return -1;
  // A digit too large for the base ends the number: 8 is 8 in base 10 but -1 in base 8.
  return value < base ? value : -1;
}

}  // namespace

FieldResult readIntegerField(CCharSource& input, int width, int& value) {
  if (!skipBlanks(input)) return FieldResult::endOfInput;
  int left = width;
  bool negative = false;
  int c = input.peek();
  if (c == '+' || c == '-') {
    negative = c == '-';
    input.take();
    --left;
    // The sign uses up width: -12 at width 2 gives -1 and leaves the 2. The -2 means no width is
    // left, as distinct from -1 for the end of the input.
    c = left > 0 ? input.peek() : -2;
  }
  if (c == -1) return FieldResult::endOfInput;
  int base = 10;
  bool digits = false;
  long result = 0;
  if (c == '0' && left > 0) {
    // A leading 0 reads octal, 0x hexadecimal; the 0 itself is a digit.
    input.take();
    --left;
    digits = true;
    base = 8;
    c = left > 0 ? input.peek() : -2;
    if ((c == 'x' || c == 'X') && left > 0) {
      input.take();
      --left;
      base = 16;
    }
  }
  // At width 2, 123 converts to 12 and leaves the 3. 0x uses up the whole width and converts to 0,
  // because the 0 already counted as a digit.
  while (left > 0) {
    const int digit = digitValue(input.peek(), base);
    if (digit < 0) break;
    input.take();
    --left;
    digits = true;
    result = result * base + digit;
  }
  if (!digits) return FieldResult::noMatch;
  value = static_cast<int>(negative ? -result : result);
  return FieldResult::converted;
}

FieldResult readWordField(CCharSource& input, int width, char* word) {
  if (!skipBlanks(input)) return FieldResult::endOfInput;
  int length = 0;
  // At width 3, ABCD gives ABC and leaves the D in the input.
  while (length < width) {
    const int c = input.peek();
    if (c < 0 || isBlank(c)) break;
    word[length++] = static_cast<char>(c);
    input.take();
  }
  word[length] = 0;
  return FieldResult::converted;
}

void discardRestOfLine(CCharSource& input) {
  for (;;) {
    const int c = input.peek();
    if (c < 0) return;
    input.take();
    if (c == '\n') return;
  }
}
