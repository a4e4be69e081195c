// The DOS build's process: start-up after start.S (FPU, heap, static
// constructors, Ctrl+Break, the arguments from the PSP), exit, atexit, and
// the few pieces of the C++ support library that the programs reach.
#include <stddef.h>
#include <stdint.h>

#include "dos/runtime/dos_calls.h"

// Both programs are built with -ffreestanding, where main is an ordinary
// (mangled) function.
int programMain(int argc, char** argv) asm("_Z4mainiPPc");

extern "C" {
uint16_t dos_psp_segment;
uint16_t dos_data_segment;
void dos_heap_start();
void dos_heap_end();
extern void (*__init_array_start[])();
extern void (*__init_array_end[])();
void* __dso_handle = &__dso_handle;
}

namespace {

constexpr int kMaxExitCalls = 32;
struct ExitCall {
  void (*function)(void*);
  void* argument;
};
ExitCall exitCalls[kMaxExitCalls];
int exitCallCount = 0;
bool exiting = false;

constexpr int kMaxArguments = 64;
char* argumentPointers[kMaxArguments + 1];
char argumentText[128 + 80];

void setInterruptVector(uint8_t vector, void (*handler)()) {
  DosRegisters r;
  r.eax = 0x2500u | vector;
  r.edx = reinterpret_cast<uintptr_t>(handler);
  // DS:DX names the handler; DS is the data segment, the handler lives in
  // the code segment: the gate passes DS unchanged, so set it by hand.
  const uint16_t codeSegment = [] {
    uint16_t cs;
    asm("movw %%cs, %0" : "=r"(cs));
    return cs;
  }();
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w2, %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      :
      : "a"(r.eax), "d"(r.edx), "r"(codeSegment)
      : "memory");
}

// The program's own path from the end of its environment, else "QVEL".
size_t programPath(char* out, size_t room) {
  const uint16_t environment = dos_calls::peek16(dos_psp_segment, 0x2C);
  size_t n = 0;
  if (environment) {
    uint16_t at = 0;
    while (dos_calls::peek8(environment, at) || dos_calls::peek8(environment, at + 1)) ++at;
    at += 2;
    if (dos_calls::peek16(environment, at) >= 1) {
      at += 2;
      for (char c; (c = static_cast<char>(dos_calls::peek8(environment, at))) && n + 1 < room; ++at)
        out[n++] = c;
    }
  }
  if (n == 0)
    for (const char* s = "QVEL"; *s; ++s) out[n++] = *s;
  out[n] = 0;
  return n + 1;
}

// The command tail, split at blanks; a double-quoted stretch is one
// argument (the quotes removed), so that a long name with blanks can be
// given.
int splitArguments() {
  size_t used = programPath(argumentText, 80);
  int argc = 0;
  argumentPointers[argc++] = argumentText;
  const uint8_t length = dos_calls::peek8(dos_psp_segment, 0x80);
  char tail[128];
  for (uint8_t i = 0; i < length && i < 127; ++i)
    tail[i] = static_cast<char>(dos_calls::peek8(dos_psp_segment, 0x81 + i));
  tail[length < 127 ? length : 127] = 0;
  for (const char* p = tail; *p && argc < kMaxArguments;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p || *p == '\r') break;
    char* start = argumentText + used;
    bool quoted = false;
    for (; *p && *p != '\r' && (quoted || (*p != ' ' && *p != '\t')); ++p) {
      if (*p == '"')
        quoted = !quoted;
      else
        argumentText[used++] = *p;
    }
    argumentText[used++] = 0;
    argumentPointers[argc++] = start;
  }
  argumentPointers[argc] = nullptr;
  return argc;
}

}  // namespace

extern "C" [[noreturn]] void dos_runtime_start() {
  // Doubles are rounded to 53 bits as they are computed, not to the x87's
  // 64, so that a figure comes out as on any other machine with doubles.
  static const uint16_t kFpuControl = 0x027F;
  asm volatile("fninit\n\tfldcw %0" : : "m"(kFpuControl));
  // Ctrl+Break and critical errors first: from the heap's start on, the
  // program must leave through its exit, which gives back what it took.
  // DOS puts both vectors back when the program ends.
  setInterruptVector(0x23, dos_break_handler);
  dos_install_critical_error_handler();
  dos_heap_start();
  for (void (**f)() = __init_array_start; f != __init_array_end; ++f) (*f)();
  const int argc = splitArguments();
  dos_exit(programMain(argc, argumentPointers));
}

// Through DOS's character output (02h), which needs no buffer in reach of
// DOS: for the runtime's last words, wherever the heap is.
extern "C" void dos_say(const char* text) {
  for (; *text; ++text) {
    DosRegisters r;
    r.eax = 0x0200;
    r.edx = static_cast<uint8_t>(*text);
    dos_int21(&r);
  }
}

extern "C" [[noreturn]] void dos_exit(int status) {
  if (!exiting) {
    exiting = true;
    while (exitCallCount > 0) {
      const ExitCall& call = exitCalls[--exitCallCount];
      call.function(call.argument);
    }
    dos_platform_restore();
  }
  dos_heap_end();
  DosRegisters r;
  r.eax = 0x4C00u | static_cast<uint8_t>(status);
  dos_int21(&r);
  for (;;) {
  }
}

// Ctrl+Break: what an unfinished run would leave is removed, the screen is
// put back and the run ends with errorlevel 1.
extern "C" [[noreturn]] void dos_break_exit() {
  dos_platform_break();
  dos_exit(1);
}

extern "C" {

void exit(int status) noexcept { dos_exit(status); }
void abort() noexcept { dos_exit(3); }

// The compiler registers static destructors with arguments on the stack,
// whatever -mregparm says for the rest of the program.
DOS_STACK_ARGUMENTS int __cxa_atexit(void (*function)(void*), void* argument, void*) {
  if (exitCallCount == kMaxExitCalls) return -1;
  exitCalls[exitCallCount++] = {function, argument};
  return 0;
}

int atexit(void (*function)()) {
  return __cxa_atexit(reinterpret_cast<void (*)(void*)>(function), nullptr, nullptr);
}

void __cxa_pure_virtual() { dos_exit(3); }

}  // extern "C"

// The C++ library's reports of a broken precondition (a string or vector
// asked to grow past its limit): no exceptions here, the run ends.
namespace std {

[[noreturn]] void internalError(const char* what) {
  dos_say("Internal error: ");
  dos_say(what);
  dos_say("\r\n");
  dos_exit(3);
}

[[noreturn]] void __throw_bad_alloc() { internalError("allocation"); }
[[noreturn]] void __throw_bad_array_new_length() { internalError("array length"); }
[[noreturn]] void __throw_length_error(const char* what) { internalError(what); }
[[noreturn]] void __throw_logic_error(const char* what) { internalError(what); }
[[noreturn]] void __throw_out_of_range(const char* what) { internalError(what); }
[[noreturn]] void __throw_out_of_range_fmt(const char* what, ...) { internalError(what); }
[[noreturn]] void __throw_invalid_argument(const char* what) { internalError(what); }

}  // namespace std

// A protection fault that flat limits did not cure (start.S): what an
// unfinished run would leave is removed and the run ends with a report.
extern "C" [[noreturn]] void dos_fault_exit() {
  dos_platform_break();
  std::internalError("protection fault");
}

// A divide overflow (start.S), the same way.
extern "C" [[noreturn]] void dos_divide_exit() {
  dos_platform_break();
  std::internalError("divide overflow");
}
