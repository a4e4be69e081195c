// The printf subset of the DOS build: snprintf and vsnprintf with the flags
// '-' and '0', width and precision (also '*'), the lengths hh, h, l, ll and
// z, and the conversions d i u x X c s f %. %f prints the exact decimal
// value of the double, rounded half to even at the last digit, as the C
// library of the Linux build does.
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace {

class Sink {
 public:
  Sink(char* out, size_t size) : out_(out), size_(size) {}
  void put(char c) {
    if (written_ + 1 < size_) out_[written_] = c;
    ++written_;
  }
  void put(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) put(s[i]);
  }
  int finish() {
    if (size_ > 0) out_[written_ < size_ ? written_ : size_ - 1] = 0;
    return static_cast<int>(written_);
  }

 private:
  char* out_;
  size_t size_;
  size_t written_ = 0;
};

struct Conversion {
  bool left = false;
  bool zero = false;
  int width = 0;
  int precision = -1;
};

void pad(Sink& sink, int count, char c) {
  while (count-- > 0) sink.put(c);
}

// Digits of value in base (10 or 16), at least minDigits of them; written
// backwards into the end of buffer, answered as the first digit.
char* digitsOf(uint64_t value, unsigned base, bool upper, int minDigits, char* end) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char* p = end;
  while (value != 0 || minDigits > 0) {
    *--p = set[value % base];
    value /= base;
    --minDigits;
  }
  return p;
}

void putNumber(Sink& sink, const Conversion& conversion, bool negative, const char* digits, size_t length) {
  const int signWidth = negative ? 1 : 0;
  const int fill = conversion.width - static_cast<int>(length) - signWidth;
  if (!conversion.left && !(conversion.zero && conversion.precision < 0)) pad(sink, fill, ' ');
  if (negative) sink.put('-');
  if (!conversion.left && conversion.zero && conversion.precision < 0) pad(sink, fill, '0');
  sink.put(digits, length);
  if (conversion.left) pad(sink, fill, ' ');
}

void putInteger(Sink& sink, const Conversion& conversion, uint64_t value, bool negative, unsigned base,
                bool upper) {
  char buffer[24];
  char* end = buffer + sizeof buffer;
  const int minDigits = conversion.precision < 0 ? 1 : conversion.precision;
  const char* first = digitsOf(value, base, upper, minDigits, end);
  putNumber(sink, conversion, negative, first, static_cast<size_t>(end - first));
}

// The double's exact value times 10^precision, rounded half to even: the
// double is m * 2^e, so the product m * 10^precision (at most 83 bits, kept
// in three words) is shifted right by -e, and the bits shifted out decide
// the rounding.
struct Wide {
  uint32_t w[3];
  bool bit(int i) const { return i >= 0 && i < 96 && (w[i / 32] >> (i % 32) & 1); }
  bool anyBelow(int i) const {
    for (int b = 0; b < i && b < 96; ++b)
      if (bit(b)) return true;
    return false;
  }
  uint64_t shiftedRight(int s) const {
    uint64_t v = 0;
    for (int b = 63; b >= 0; --b) v = v << 1 | (bit(b + s) ? 1 : 0);
    return v;
  }
};

void putFixed(Sink& sink, const Conversion& conversion, double value) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  const bool negative = bits >> 63;
  const int exponentField = static_cast<int>(bits >> 52 & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  const int precision = conversion.precision < 0 ? 6 : (conversion.precision > 9 ? 9 : conversion.precision);
  uint32_t scale = 1;
  for (int i = 0; i < precision; ++i) scale *= 10;
  int exponent = -1074;
  if (exponentField != 0) {
    mantissa |= uint64_t{1} << 52;
    exponent = exponentField - 1075;
  }
  uint64_t scaled = 0;
  if (exponentField != 0x7FF) {
    const uint64_t low = (mantissa & 0xFFFFFFFF) * scale;
    const uint64_t high = (mantissa >> 32) * scale + (low >> 32);
    const Wide x{
        {static_cast<uint32_t>(low), static_cast<uint32_t>(high), static_cast<uint32_t>(high >> 32)}};
    if (exponent >= 0) {
      // Integers of 2^53 and more: beyond the figures this subset prints.
      scaled = exponent < 11 ? x.shiftedRight(0) << exponent : ~uint64_t{0};
    } else {
      const int shift = -exponent;
      scaled = x.shiftedRight(shift);
      if (x.bit(shift - 1) && (x.anyBelow(shift - 1) || (scaled & 1))) ++scaled;
    }
  }
  char buffer[32];
  char* end = buffer + sizeof buffer;
  char* p = digitsOf(scaled % scale, 10, false, precision, end);
  if (precision > 0) *--p = '.';
  p = digitsOf(scaled / scale, 10, false, 1, p);
  putNumber(sink, conversion, negative, p, static_cast<size_t>(end - p));
}

int formatInto(Sink& sink, const char* format, va_list args) {
  for (const char* f = format; *f; ++f) {
    if (*f != '%') {
      sink.put(*f);
      continue;
    }
    ++f;
    Conversion conversion;
    for (;; ++f) {
      if (*f == '-')
        conversion.left = true;
      else if (*f == '0')
        conversion.zero = true;
      else if (*f != '+' && *f != ' ' && *f != '#')
        break;
    }
    if (*f == '*') {
      conversion.width = va_arg(args, int);
      if (conversion.width < 0) conversion.left = true, conversion.width = -conversion.width;
      ++f;
    } else {
      while (*f >= '0' && *f <= '9') conversion.width = conversion.width * 10 + (*f++ - '0');
    }
    if (*f == '.') {
      ++f;
      conversion.precision = 0;
      if (*f == '*') {
        conversion.precision = va_arg(args, int);
        ++f;
      } else {
        while (*f >= '0' && *f <= '9') conversion.precision = conversion.precision * 10 + (*f++ - '0');
      }
    }
    int longs = 0;
    while (*f == 'l' || *f == 'h' || *f == 'z') {
      if (*f == 'l') ++longs;
      ++f;
    }
    switch (*f) {
      case 'd':
      case 'i': {
        const int64_t v = longs >= 2   ? va_arg(args, long long)
                          : longs == 1 ? va_arg(args, long)
                                       : va_arg(args, int);
        putInteger(sink, conversion, v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v), v < 0,
                   10, false);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        const uint64_t v = longs >= 2   ? va_arg(args, unsigned long long)
                           : longs == 1 ? va_arg(args, unsigned long)
                                        : va_arg(args, unsigned);
        putInteger(sink, conversion, v, false, *f == 'u' ? 10 : 16, *f == 'X');
        break;
      }
      case 'c': {
        const char c = static_cast<char>(va_arg(args, int));
        Conversion text = conversion;
        text.zero = false;
        putNumber(sink, text, false, &c, 1);
        break;
      }
      case 's': {
        const char* s = va_arg(args, const char*);
        if (!s) s = "(null)";
        const size_t n =
            conversion.precision >= 0 ? strnlen(s, static_cast<size_t>(conversion.precision)) : strlen(s);
        Conversion text = conversion;
        text.zero = false;
        putNumber(sink, text, false, s, n);
        break;
      }
      case 'f':
        putFixed(sink, conversion, va_arg(args, double));
        break;
      case '%':
        sink.put('%');
        break;
      default:
        if (!*f) return sink.finish();
        sink.put(*f);
    }
  }
  return sink.finish();
}

}  // namespace

extern "C" {

int vsnprintf(char* out, size_t size, const char* format, va_list args) {
  Sink sink(out, size);
  return formatInto(sink, format, args);
}

int snprintf(char* out, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(out, size, format, args);
  va_end(args);
  return n;
}

}  // extern "C"
