// FAULTS.EXE: the DOS runtime's repair of flat real mode, driven by
// software. DOSBox checks no segment limits in real mode, so no access can
// fault there; INT 0Dh and INT 0Ch enter the handlers as exceptions 13 and
// 12 would. Entries from two places are repaired, and so are entries from
// one place with a DOS call between each; entries from one place with
// nothing between, within one timer tick, are a fault the limits do not
// cure, and the run must end with the report and errorlevel 3 instead of
// looping. Before that, an Abort answered to a critical error must come
// back as a Fail where DOS allows one. "FAULTS DIVIDE" divides by zero (INT
// 0), which must end with the report too; "FAULTS VECTORS", run after
// those, says whether they put the vectors back.
#include <stdio.h>
#include <string.h>

#include <memory>
#include <new>

#include "dos/runtime/dos_calls.h"

// DOS's critical-error handler as a user who answers Abort.
asm(".text\n"
    "answerAbort:\n\t"
    "movb $2, %al\n\t"
    "iret");
extern "C" void answerAbort();

// The answer of INT 24h for an error whose flags in AH allow Fail or not.
uint8_t criticalErrorAnswer(uint8_t flags) {
  uint16_t ax = static_cast<uint16_t>(flags << 8);
  asm volatile("int $0x24" : "+a"(ax) : : "memory");
  return static_cast<uint8_t>(ax);
}

// The probe has no screen to restore and nothing to remove.
extern "C" void dos_platform_restore() {}
extern "C" void dos_platform_break() {}

// The runtime keeps them in its code segment.
#define CODE_WORD(name)                           \
  [] {                                            \
    uint32_t value;                               \
    asm("movl %%cs:" #name ", %0" : "=r"(value)); \
    return value;                                 \
  }()

uint16_t codeSegment() {
  uint16_t cs;
  asm("movw %%cs, %0" : "=r"(cs));
  return cs;
}

// What the runtime found on vectors 0Dh, 0Ch and 0 before it took them:
// had an earlier run of this program left them, they would point into this
// very code segment, where that run's code stood.
int checkVectors() {
  const uint32_t vectors[] = {CODE_WORD(previous_fault_vector), CODE_WORD(previous_stack_fault_vector),
                              CODE_WORD(previous_divide_vector)};
  for (const uint32_t vector : vectors)
    if (vector >> 16 == codeSegment()) {
      dos_say("vectors left\r\n");
      char text[48];
      snprintf(text, sizeof text, "%08lx in code segment %04x\r\n", static_cast<unsigned long>(vector),
               codeSegment());
      dos_say(text);
      return 1;
    }
  dos_say("vectors restored\r\n");
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "VECTORS") == 0) return checkVectors();
  if (argc == 2 && strcmp(argv[1], "DIVIDE") == 0) {
    asm volatile("int $0x00");
    dos_say("divide overflow not caught\r\n");
    return 0;
  }
  // Above the data segment's first 64 KB: the heap is extended memory.
  std::unique_ptr<char[]> block(new (std::nothrow) char[256 * 1024]);
  if (!block) {
    dos_say("no extended memory\r\n");
    return 1;
  }
  memset(block.get(), 'x', 256 * 1024);
  // Through DS (vector 0Dh) and through SS (vector 0Ch).
  asm volatile("int $0x0d");
  asm volatile("int $0x0c");
  dos_say(block[256 * 1024 - 1] == 'x' ? "repaired twice, heap intact\r\n"
                                       : "repaired twice, heap damaged\r\n");
  // One place that faults again after every DOS call, as when a disk
  // cache's XMS move resets the limits each time: never given up.
  for (int i = 0; i < 10; ++i) {
    DosRegisters r;
    r.eax = 0x3000;
    dos_int21(&r);
    asm volatile("int $0x0d");
  }
  dos_say("repaired after every DOS call\r\n");
  // The runtime's INT 24h handler turns an Abort into a Fail where DOS
  // allows one, so that the program still leaves through its exit.
  const uint32_t fake =
      uint32_t{codeSegment()} << 16 | static_cast<uint16_t>(reinterpret_cast<uintptr_t>(answerAbort));
  asm volatile("movl %0, %%cs:dos_previous_critical_error_handler" : : "r"(fake) : "memory");
  dos_say(criticalErrorAnswer(0x08) == 3 && criticalErrorAnswer(0x00) == 2 ? "abort made fail\r\n"
                                                                           : "abort kept\r\n");
  for (;;) asm volatile("int $0x0d");
}
