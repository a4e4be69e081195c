// The heap of the DOS build, and new and delete over it.
//
// The programs are real-mode code with 32-bit offsets (clang -m16), so a
// pointer is an offset from the data segment's base. Start-up raises the
// limit of the data, extra and stack segments to 4 GB ("flat real mode": a
// brief switch to protected mode and back), allocates the largest free XMS
// block, locks it, and makes the heap the offsets that reach it: the whole
// extended memory becomes ordinary heap for the C++ code, while DOS and
// BIOS calls stay real-mode interrupts with their buffers in the first
// 64 KB of the data segment. Without an XMS driver the heap is the rest of
// the data segment (room for a few hundred entries). Under a V86 monitor
// (EMM386 and its kind) the switch is impossible: the program says so and
// ends instead. Other programs' switches to protected mode may set the
// limits back to 64 KB; the fault that follows is repaired (start.S).
//
// Blocks carry an 8-byte header with their size class; freed blocks go on
// the list of their class: 8-byte steps up to 512 bytes, powers of two above.
#include <stddef.h>
#include <stdint.h>

#include <new>

#include "dos/runtime/dos_calls.h"

extern "C" char __heap_start[];
extern "C" char __heap_end[];

uint32_t dos_xms_entry;

// What LGDT loads for the switch to flat real mode (start.S).
struct [[gnu::packed]] FlatTableRegister {
  uint16_t limit;
  uint32_t base;
};
extern "C" {
FlatTableRegister dos_flat_table_register;
void dos_enter_flat_mode();
void dos_install_fault_handler();
void dos_remove_fault_handler();
}

namespace {

constexpr int kSmallClasses = 64;  // 8, 16, ... 512 bytes
constexpr int kClasses = kSmallClasses + 23;
constexpr uint32_t kHeader = 8;

uintptr_t heapNext = 0;
uintptr_t heapLimit = 0;
void* freeLists[kClasses];
uint16_t xmsHandle = 0;
std::new_handler newHandler = nullptr;

int classOf(size_t n, size_t& blockSize) {
  if (n == 0) n = 1;
  if (n <= 512) {
    blockSize = (n + 7) & ~size_t{7};
    return static_cast<int>(blockSize / 8) - 1;
  }
  int k = 10;
  while ((size_t{1} << k) < n) ++k;
  blockSize = size_t{1} << k;
  return kSmallClasses + (k - 10);
}

// The descriptor that flat real mode loads: base 0, limit 4 GB with page
// granularity, a 16-bit (B=0) data segment, so that SP stays the stack
// pointer.
alignas(8) uint64_t flatTable[2] = {0, 0x008F92000000FFFFULL};

bool inVirtual8086Mode() {
  uint16_t machineStatus;
  asm volatile("smsw %0" : "=r"(machineStatus));
  return (machineStatus & 1) != 0;
}

// Unlocks the XMS block (one not locked answers an error, harmlessly) and
// gives it back.
void releaseExtendedMemory() {
  DosRegisters r;
  r.eax = 0x0D00;
  r.edx = xmsHandle;
  dos_xms_call(&r);
  r = DosRegisters();
  r.eax = 0x0A00;
  r.edx = xmsHandle;
  dos_xms_call(&r);
  xmsHandle = 0;
}

// The XMS block: the largest free one, locked, with A20 on. False where
// there is no XMS driver, no free extended memory or no A20.
bool takeExtendedMemory(uint32_t& linear, uint32_t& bytes) {
  DosRegisters r;
  r.eax = 0x4300;
  dos_int2f(&r);
  if (r.al() != 0x80) return false;
  r = DosRegisters();
  r.eax = 0x4310;
  dos_int2f(&r);
  dos_xms_entry = uint32_t{r.es} << 16 | r.bx();
  // XMS 3 answers sizes above 64 MB in 32-bit registers (function 88h).
  r = DosRegisters();
  r.eax = 0x0000;
  dos_xms_call(&r);
  const bool version3 = r.ax() >= 0x0300;
  uint32_t kilobytes = 0;
  r = DosRegisters();
  r.eax = version3 ? 0x8800 : 0x0800;
  dos_xms_call(&r);
  kilobytes = version3 ? r.eax : r.ax();
  if (version3 && r.bx() & 0xFF) kilobytes = 0;
  if (kilobytes > 1024u * 1024u) kilobytes = 1024u * 1024u;  // 1 GB is more than any listing needs
  if (kilobytes < 64) return false;
  r = DosRegisters();
  r.eax = version3 ? 0x8900 : 0x0900;
  r.edx = kilobytes;
  dos_xms_call(&r);
  if (r.ax() != 1) return false;
  xmsHandle = r.dx();
  r = DosRegisters();
  r.eax = 0x0C00;
  r.edx = xmsHandle;
  dos_xms_call(&r);
  if (r.ax() != 1) {
    releaseExtendedMemory();
    return false;
  }
  linear = uint32_t{r.dx()} << 16 | r.bx();
  // A20 on for this program (local enable, 05h: the global one belongs to
  // the HMA's owner). Where the driver cannot switch it, every address
  // above 1 MB would wrap into conventional memory: the small heap serves.
  r = DosRegisters();
  r.eax = 0x0500;
  dos_xms_call(&r);
  if (r.ax() != 1) {
    releaseExtendedMemory();
    return false;
  }
  bytes = kilobytes * 1024;
  return true;
}

}  // namespace

extern "C" void dos_heap_start() {
  heapNext = (reinterpret_cast<uintptr_t>(__heap_start) + 7) & ~uintptr_t{7};
  heapLimit = reinterpret_cast<uintptr_t>(__heap_end);
  if (inVirtual8086Mode()) {
    // Both programs share this runtime: the line names neither.
    dos_say(
        "This program needs real mode for its extended memory, but a V86 monitor (EMM386) is active.\r\n");
    dos_exit(1);
  }
  uint32_t linear, bytes;
  if (!takeExtendedMemory(linear, bytes)) return;
  dos_flat_table_register.limit = sizeof flatTable - 1;
  dos_flat_table_register.base = uint32_t{dos_data_segment} * 16 + reinterpret_cast<uintptr_t>(flatTable);
  dos_enter_flat_mode();
  dos_install_fault_handler();
  heapNext = linear - uint32_t{dos_data_segment} * 16;
  heapLimit = heapNext + bytes;
}

extern "C" void dos_heap_end() {
  dos_remove_fault_handler();
  if (!xmsHandle) return;
  releaseExtendedMemory();
  DosRegisters r;
  r.eax = 0x0600;  // local disable: A20 as it was before this program
  dos_xms_call(&r);
}

extern "C" void* malloc(size_t n) {
  size_t blockSize;
  const int cls = classOf(n, blockSize);
  if (void* block = freeLists[cls]) {
    freeLists[cls] = *static_cast<void**>(block);
    return block;
  }
  if (heapLimit - heapNext < blockSize + kHeader) return nullptr;
  char* header = reinterpret_cast<char*>(heapNext);
  heapNext += blockSize + kHeader;
  *reinterpret_cast<uint32_t*>(header) = static_cast<uint32_t>(cls);
  return header + kHeader;
}

extern "C" void free(void* p) {
  if (!p) return;
  const uint32_t cls = *reinterpret_cast<uint32_t*>(static_cast<char*>(p) - kHeader);
  *static_cast<void**>(p) = freeLists[cls];
  freeLists[cls] = p;
}

namespace std {

const nothrow_t nothrow{};

new_handler set_new_handler(new_handler handler) noexcept {
  const new_handler previous = newHandler;
  newHandler = handler;
  return previous;
}

new_handler get_new_handler() noexcept { return newHandler; }

}  // namespace std

namespace {

void* allocateOrNull(size_t n) {
  for (;;) {
    if (void* p = malloc(n)) return p;
    if (!newHandler) return nullptr;
    newHandler();
  }
}

void* allocateOrEnd(size_t n) {
  if (void* p = allocateOrNull(n)) return p;
  dos_say("Out of memory.\r\n");
  dos_exit(1);
}

}  // namespace

void* operator new(size_t n) { return allocateOrEnd(n); }
void* operator new[](size_t n) { return allocateOrEnd(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return allocateOrNull(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return allocateOrNull(n); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
void operator delete[](void* p, size_t) noexcept { free(p); }
