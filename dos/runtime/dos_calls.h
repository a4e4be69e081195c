// The DOS build's doors to DOS and the BIOS: register records for the
// interrupt gates of start.S, far memory outside the data segment, and the
// facts of the process (PSP, data segment) that start-up records.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct DosRegisters {
  uint32_t eax = 0;
  uint32_t ebx = 0;
  uint32_t ecx = 0;
  uint32_t edx = 0;
  uint32_t esi = 0;
  uint32_t edi = 0;
  uint16_t es = 0;
  uint16_t unused = 0;
  uint32_t flags = 0;

  bool carry() const { return (flags & 1) != 0; }
  bool zero() const { return (flags & 0x40) != 0; }
  uint8_t al() const { return static_cast<uint8_t>(eax); }
  uint8_t ah() const { return static_cast<uint8_t>(eax >> 8); }
  uint16_t ax() const { return static_cast<uint16_t>(eax); }
  uint16_t bx() const { return static_cast<uint16_t>(ebx); }
  uint16_t cx() const { return static_cast<uint16_t>(ecx); }
  uint16_t dx() const { return static_cast<uint16_t>(edx); }
};

// The program is built with arguments in registers (-mregparm=3: the code
// must fit one 64 KB segment); the gates of start.S take theirs from the
// stack.
#define DOS_STACK_ARGUMENTS __attribute__((regparm(0)))
extern "C" {
DOS_STACK_ARGUMENTS void dos_int21(DosRegisters* r);
DOS_STACK_ARGUMENTS void dos_int10(DosRegisters* r);
DOS_STACK_ARGUMENTS void dos_int15(DosRegisters* r);
DOS_STACK_ARGUMENTS void dos_int16(DosRegisters* r);
DOS_STACK_ARGUMENTS void dos_int2f(DosRegisters* r);
DOS_STACK_ARGUMENTS void dos_xms_call(DosRegisters* r);  // far call to dos_xms_entry
void dos_break_handler();                                // the INT 23h handler
void dos_install_critical_error_handler();               // puts it on INT 24h

extern uint16_t dos_psp_segment;
extern uint16_t dos_data_segment;
extern uint32_t dos_xms_entry;  // offset in the low word, segment in the high word
}

namespace dos_calls {

// Offsets from the data segment: what a DOS call can take as DS:DX.
inline uint16_t near(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }
// Whether an object lies in the first 64 KB of the data segment, where DOS
// and the BIOS can reach it.
inline bool isNear(const void* p, size_t size) { return reinterpret_cast<uintptr_t>(p) + size <= 0x10000; }

inline uint8_t peek8(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(value) : "r"(segment), "r"(uint32_t{offset}));
  return value;
}
inline uint16_t peek16(uint16_t segment, uint16_t offset) {
  uint16_t value;
  asm volatile("movw %1, %%fs\n\tmovw %%fs:(%2), %0" : "=r"(value) : "r"(segment), "r"(uint32_t{offset}));
  return value;
}
inline void poke16(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile("movw %0, %%fs\n\tmovw %1, %%fs:(%2)" ::"r"(segment), "r"(value), "r"(uint32_t{offset})
               : "memory");
}

// INT 21h with AH (and AL) set and everything else zero, answered as the
// record after the call.
inline DosRegisters int21(uint16_t ax) {
  DosRegisters r;
  r.eax = ax;
  dos_int21(&r);
  return r;
}

}  // namespace dos_calls

// The runtime's exit: runs what was registered with atexit, gives back the
// extended memory and ends the process with the errorlevel.
extern "C" [[noreturn]] void dos_exit(int status);
// Writes a message to standard output, a character at a time through DOS.
extern "C" void dos_say(const char* text);
// Called first by exit and by Ctrl+Break: the platform puts the screen back.
extern "C" void dos_platform_restore();
// Called by Ctrl+Break before that: the platform removes what an unfinished
// run would leave (the batch file's temporary file).
extern "C" void dos_platform_break();
