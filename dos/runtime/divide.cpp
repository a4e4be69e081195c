// 64-bit division for a 32-bit machine: the helpers that the compiler calls
// for / and % on 64-bit operands. A divisor that fits 32 bits (the common
// case: decimal digits, kilobytes) takes two DIV instructions; any other
// divisor shifts and subtracts.
#include <stdint.h>

namespace {

uint64_t divideUnsigned(uint64_t n, uint64_t d, uint64_t* remainder) {
  if (d >> 32 == 0) {
    const uint32_t d32 = static_cast<uint32_t>(d);
    const uint32_t high = static_cast<uint32_t>(n >> 32);
    uint32_t qHigh = 0, r = 0;
    if (high >= d32) {
      qHigh = high / d32;
      r = high % d32;
    } else {
      r = high;
    }
    uint32_t qLow;
    asm("divl %4" : "=a"(qLow), "=d"(r) : "a"(static_cast<uint32_t>(n)), "d"(r), "rm"(d32));
    if (remainder) *remainder = r;
    return static_cast<uint64_t>(qHigh) << 32 | qLow;
  }
  uint64_t q = 0, r = 0;
  for (int bit = 63; bit >= 0; --bit) {
    r = r << 1 | ((n >> bit) & 1);
    if (r >= d) {
      r -= d;
      q |= uint64_t{1} << bit;
    }
  }
  if (remainder) *remainder = r;
  return q;
}

uint64_t magnitude(int64_t v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

}  // namespace

extern "C" {

uint64_t __udivdi3(uint64_t n, uint64_t d) { return divideUnsigned(n, d, nullptr); }

uint64_t __umoddi3(uint64_t n, uint64_t d) {
  uint64_t r;
  divideUnsigned(n, d, &r);
  return r;
}

int64_t __divdi3(int64_t n, int64_t d) {
  const uint64_t q = divideUnsigned(magnitude(n), magnitude(d), nullptr);
  return (n < 0) != (d < 0) ? -static_cast<int64_t>(q) : static_cast<int64_t>(q);
}

int64_t __moddi3(int64_t n, int64_t d) {
  uint64_t r;
  divideUnsigned(magnitude(n), magnitude(d), &r);
  return n < 0 ? -static_cast<int64_t>(r) : static_cast<int64_t>(r);
}

// Shifts by a variable count, which the compiler calls where the smallest
// code is asked for. Written with SHLD and SHRD on the halves, so that they
// can never be turned back into calls of themselves.
uint64_t __ashldi3(uint64_t v, int count) {
  uint32_t low = static_cast<uint32_t>(v), high = static_cast<uint32_t>(v >> 32);
  if (count & 32) {
    high = low << (count & 31);
    low = 0;
  } else if (count & 31) {
    asm("shldl %%cl, %1, %0" : "+r"(high) : "r"(low), "c"(count));
    low <<= count & 31;
  }
  return static_cast<uint64_t>(high) << 32 | low;
}

uint64_t __lshrdi3(uint64_t v, int count) {
  uint32_t low = static_cast<uint32_t>(v), high = static_cast<uint32_t>(v >> 32);
  if (count & 32) {
    low = high >> (count & 31);
    high = 0;
  } else if (count & 31) {
    asm("shrdl %%cl, %1, %0" : "+r"(low) : "r"(high), "c"(count));
    high >>= count & 31;
  }
  return static_cast<uint64_t>(high) << 32 | low;
}

int64_t __ashrdi3(int64_t v, int count) {
  uint32_t low = static_cast<uint32_t>(v);
  int32_t high = static_cast<int32_t>(v >> 32);
  if (count & 32) {
    low = static_cast<uint32_t>(high >> (count & 31));
    high >>= 31;
  } else if (count & 31) {
    asm("shrdl %%cl, %1, %0" : "+r"(low) : "r"(high), "c"(count));
    high >>= count & 31;
  }
  return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32 | low);
}

}  // extern "C"
