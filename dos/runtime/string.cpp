// The C string and memory functions that the programs and the C++ library
// call, for the DOS build. Compiled with -fno-builtin, so that no loop here
// is turned back into a call of itself.
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* to, const void* from, size_t n) {
  void* result = to;
  // The instruction moves both pointers and counts n down to zero, hence the read-write operands
  // and the start saved in result.
  asm volatile("rep movsb (%%esi), %%es:(%%edi)" : "+D"(to), "+S"(from), "+c"(n) : : "memory");
  return result;
}

void* memmove(void* to, const void* from, size_t n) {
  unsigned char* d = static_cast<unsigned char*>(to);
  const unsigned char* s = static_cast<const unsigned char*>(from);
  // A forward copy is right when the target starts at or before the source, or past its end.
  // Otherwise the loop below runs from the last byte down: with d = s + 1 and n = 3, s[2] is read
  // before the write to d[1] replaces it.
  if (d <= s || d >= s + n) return memcpy(to, from, n);
  while (n--) d[n] = s[n];
  return to;
}

void* memset(void* to, int value, size_t n) {
  void* result = to;
  // Only AL is stored, so value counts by its low byte.
  asm volatile("rep stosb %%al, %%es:(%%edi)" : "+D"(to), "+c"(n) : "a"(value) : "memory");
  return result;
}

int memcmp(const void* a, const void* b, size_t n) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  return 0;
}

void* memchr(const void* p, int c, size_t n) {
  const unsigned char* s = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i)
    if (s[i] == static_cast<unsigned char>(c)) return const_cast<unsigned char*>(s + i);
  return nullptr;
}

size_t strlen(const char* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

size_t strnlen(const char* s, size_t limit) {
  size_t n = 0;
  while (n < limit && s[n]) ++n;
  return n;
}

int strcmp(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  // Compared as unsigned, so that bytes from 128 up sort after ASCII even where char is signed.
  return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

int strncmp(const char* a, const char* b, size_t n) {
  for (; n > 0; --n, ++a, ++b) {
    if (*a != *b) return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
    if (!*a) return 0;
  }
  return 0;
}

char* strcpy(char* to, const char* from) {
  char* d = to;
  while ((*d++ = *from++)) {
  }
  return to;
}

char* strncpy(char* to, const char* from, size_t n) {
  size_t i = 0;
  for (; i < n && from[i]; ++i) to[i] = from[i];
  // The rest of the field is zeroed; a source of n or more characters leaves no terminator.
  for (; i < n; ++i) to[i] = 0;
  return to;
}

char* strchr(const char* s, int c) {
  for (;; ++s) {
    // Tested before the end of the text, so that c = 0 finds the terminator itself.
    if (*s == static_cast<char>(c)) return const_cast<char*>(s);
    if (!*s) return nullptr;
  }
}

char* strrchr(const char* s, int c) {
  const char* found = nullptr;
  for (;; ++s) {
    if (*s == static_cast<char>(c)) found = s;
    if (!*s) return const_cast<char*>(found);
  }
}

size_t strcspn(const char* s, const char* reject) {
  size_t n = 0;
  // The loop ends at the NUL first, since strchr would match it against the terminator of reject.
  for (; s[n]; ++n)
    if (strchr(reject, s[n])) break;
  return n;
}

char* strpbrk(const char* s, const char* accept) {
  for (; *s; ++s)
    if (strchr(accept, *s)) return const_cast<char*>(s);
  return nullptr;
}

}  // extern "C"
