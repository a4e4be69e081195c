// The DOS program's entry, its interrupt gates and its far-memory helpers.
// DOS enters with CS at the code, DS and ES at the PSP and SS:SP at the top
// of the 64 KB data segment (the MZ header says so). Code and data are two
// segments, each linked from offset 0; the data segment lies right after
// the code in the image, so its paragraph is CS plus the code's length.
        .code16
        .section .start, "ax"
        .globl _start
_start:
        movw    %es, %bx                    // the PSP, kept in BX until BSS is zero
        movw    %cs, %ax
        addw    $__code_paragraphs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        cli
        movw    %ax, %ss
        movl    $__stack_top, %esp          // upper half of ESP zero: C++ addresses with it
        sti
        cld
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        // Stored only now: zeroing BSS would wipe it.
        movw    %bx, dos_psp_segment
        movw    %ds, %ax
        movw    %ax, dos_data_segment
        movw    %ax, %cs:code_data_segment
        xorl    %ebp, %ebp
        calll   dos_runtime_start
1:      hlt
        jmp     1b

code_data_segment:
        .word   0

// The gates to DOS, the BIOS and the XMS driver: dos_int21, dos_int10,
// dos_int16, dos_int2f, dos_int15 and dos_xms_call take a DosRegisters*
// (see dos_calls.h) that they load before the call and fill after it, with
// the flags; ES is loaded from the record and set back to DS afterwards,
// DS stays. The XMS driver is called, not interrupted: a far call to its
// entry point.
        .text
.macro  GATE name, call:vararg
        .globl  \name
\name:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    20(%esp), %ebp
        pushl   %ebp
        movw    24(%ebp), %es
        movl    0(%ebp), %eax
        movl    4(%ebp), %ebx
        movl    8(%ebp), %ecx
        movl    12(%ebp), %edx
        movl    16(%ebp), %esi
        movl    20(%ebp), %edi
        \call
        jmp     gate_store
.endm
        GATE    dos_int21, int $0x21
        GATE    dos_int10, int $0x10
        GATE    dos_int16, int $0x16
        GATE    dos_int2f, int $0x2f
        GATE    dos_int15, int $0x15
        GATE    dos_xms_call, lcallw *dos_xms_entry

gate_store:
        pushfl
        incw    %cs:gate_calls              // after the flags are kept: it sets flags
        xchgl   %ebp, 4(%esp)               // EBP: the record; the stack: the interrupt's EBP
        movl    %eax, 0(%ebp)
        movl    %ebx, 4(%ebp)
        movl    %ecx, 8(%ebp)
        movl    %edx, 12(%ebp)
        movl    %esi, 16(%ebp)
        movl    %edi, 20(%ebp)
        movw    %es, 24(%ebp)
        popl    %eax
        movl    %eax, 28(%ebp)
        popl    %eax
        movw    %ds, %ax
        movw    %ax, %es
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl

// Leaves an interrupt for good through a C++ function of the runtime: the
// program's own segments and a fresh stack, whatever was interrupted.
.macro  LEAVE_THROUGH function
        movw    %cs:code_data_segment, %ax
        movw    %ax, %ds
        movw    %ax, %es
        cli
        movw    %ax, %ss
        movl    $__stack_top, %esp
        sti
        cld
        calll   \function
1:      hlt
        jmp     1b
.endm

// Ctrl+Break (INT 23h): DOS calls it with its own DS; the handler leaves
// through the runtime's exit, which restores the screen and frees what the
// program holds.
        .globl  dos_break_handler
dos_break_handler:
        LEAVE_THROUGH dos_break_exit

// The critical-error handler (INT 24h): DOS's own asks "Abort, Retry,
// Fail?" and is called as it is; an Abort, which would end the program
// without its exit (and leave vectors 0Dh and 0Ch pointing into freed
// memory, and the extended memory taken), becomes a Fail where DOS allows
// one: the call that met the error fails and the program reports it and
// ends through its exit.
        .globl  dos_critical_error_handler
dos_critical_error_handler:
        pushf
        lcallw  *%cs:dos_previous_critical_error_handler
        cmpb    $2, %al
        jne     1f
        testb   $0x08, %ah                  // Fail allowed
        jz      1f
        movb    $3, %al
1:      iret
        .globl  dos_previous_critical_error_handler
dos_previous_critical_error_handler:
        .word   0, 0

// Flat real mode: the limits of DS, ES, FS, GS and SS raised to 4 GB by a
// brief switch to protected mode with the flat descriptor that
// dos_flat_table_register names, the registers keeping their real-mode
// values. Interrupts are off throughout; DS must be the program's data
// segment. Every register is kept.
        .globl  dos_enter_flat_mode
dos_enter_flat_mode:
        pushl   %eax
        pushl   %ebx
        pushl   %ecx
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        movw    %ss, %cx
        pushfw
        cli
        lgdtl   dos_flat_table_register
        movl    %cr0, %eax
        orb     $1, %al
        movl    %eax, %cr0
        jmp     1f
1:      movw    $8, %bx
        movw    %bx, %ds
        movw    %bx, %es
        movw    %bx, %fs
        movw    %bx, %gs
        movw    %bx, %ss
        andb    $0xFE, %al
        movl    %eax, %cr0
        jmp     2f
2:      movw    %cx, %ss
        popfw
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popl    %ecx
        popl    %ebx
        popl    %eax
        retl

// Whatever else switches to protected mode and back (an XMS move of a disk
// cache, from a DOS call or a timer tick) may leave the limits at 64 KB
// again, and the next access to the heap above them faults: exception 13
// (through DS, ES, FS or GS), which real mode delivers through vector 0Dh,
// or exception 12 (through SS, which an EBP-based address uses), through
// vector 0Ch. The handlers raise the limits again and let the instruction
// run once more. IRQ 5 and IRQ 4 share those vectors: while the interrupt
// controller has the IRQ in service, the call goes on to the handler that
// was there before. A fault that the limits do not cure comes back at
// once: from the same address, within the same timer tick and with no
// call to DOS, the BIOS or XMS between. After three such, the run ends
// with a report instead of looping; should that exit fault again, the
// vectors and the extended memory are given back and the program ends at
// once.
.macro  FAULT_HANDLER name, irq_bit, previous
        .globl  \name
\name:
        pushw   %ax
        movb    $0x0B, %al                  // OCW3: read the in-service register
        outb    %al, $0x20
        inb     $0x20, %al
        testb   $\irq_bit, %al
        movb    $0x0A, %al                  // and back to the request register, the
        outb    %al, $0x20                  // default (neither touches the flags)
        popw    %ax
        jz      limit_fault
        ljmpw   *%cs:\previous
.endm
        FAULT_HANDLER dos_fault_handler, 0x20, previous_fault_vector
        FAULT_HANDLER dos_stack_fault_handler, 0x10, previous_stack_fault_vector

limit_fault:
        pushw   %bp
        movw    %sp, %bp
        pushw   %ds
        pushw   %es
        pushl   %eax
        pushl   %ebx
        pushw   %cx
        movw    %cs:code_data_segment, %ax
        movw    %ax, %ds
        movl    2(%bp), %eax                // the fault's CS:IP
        movw    $0x40, %bx
        movw    %bx, %es
        movl    %es:0x6C, %ebx              // the BIOS timer tick
        movw    %cs:gate_calls, %cx
        cmpl    %eax, %cs:fault_address
        jne     1f
        cmpl    %ebx, %cs:fault_tick
        jne     1f
        cmpw    %cx, %cs:fault_gate_calls
        jne     1f
        incb    %cs:fault_repeats
        cmpb    $3, %cs:fault_repeats
        jae     3f
        jmp     2f
1:      movb    $0, %cs:fault_repeats
2:      movl    %eax, %cs:fault_address
        movl    %ebx, %cs:fault_tick
        movw    %cx, %cs:fault_gate_calls
        calll   dos_enter_flat_mode
        popw    %cx
        popl    %ebx
        popl    %eax
        popw    %es
        popw    %ds
        popw    %bp
        iret
3:      cmpb    $0, %cs:fault_exiting
        jne     4f
        movb    $1, %cs:fault_exiting
        LEAVE_THROUGH dos_fault_exit
        // The vectors put back and the XMS block given back, in C: ES as
        // DS, which compiled code takes for granted.
4:      movw    %cs:code_data_segment, %ax
        movw    %ax, %es
        calll   dos_heap_end
        movw    $0x4C03, %ax
        int     $0x21

fault_address:
        .long   0
fault_tick:
        .long   0
fault_gate_calls:
        .word   0
fault_repeats:
        .byte   0
fault_exiting:
        .byte   0
        .globl  gate_calls
gate_calls:                                 // counted by gate_store
        .word   0
        .globl  previous_fault_vector
previous_fault_vector:
        .word   0, 0
        .globl  previous_stack_fault_vector
previous_stack_fault_vector:
        .word   0, 0
        .globl  previous_divide_vector
previous_divide_vector:
        .word   0, 0

// A divide overflow (exception 0): DOS's own handler would end the program
// without its exit, leaving vectors 0Dh and 0Ch in freed memory; the run
// ends with a report through the exit instead.
        .globl  dos_divide_handler
dos_divide_handler:
        LEAVE_THROUGH dos_divide_exit

// Vectors 0Dh, 0Ch and 0: the previous handler is kept (INT 21h 35h) and the
// program's put in its place (25h); removal puts the previous one back.
.macro  HOOK vector, handler, previous
        movw    $(0x3500 | \vector), %ax
        int     $0x21
        movw    %bx, %cs:\previous
        movw    %es, %cs:\previous + 2
        pushw   %ds
        pushw   %cs
        popw    %ds
        movw    $\handler, %dx
        movw    $(0x2500 | \vector), %ax
        int     $0x21
        popw    %ds
.endm
.macro  UNHOOK vector, previous
        cmpw    $0, %cs:\previous + 2
        je      1f
        pushw   %ds
        ldsw    %cs:\previous, %dx
        movw    $(0x2500 | \vector), %ax
        int     $0x21
        popw    %ds
        movw    $0, %cs:\previous + 2
1:
.endm

        .globl  dos_install_fault_handler
dos_install_fault_handler:
        pushl   %ebx
        pushw   %es
        HOOK    0x0D, dos_fault_handler, previous_fault_vector
        HOOK    0x0C, dos_stack_fault_handler, previous_stack_fault_vector
        HOOK    0x00, dos_divide_handler, previous_divide_vector
        popw    %es
        popl    %ebx
        retl

// INT 24h, the same way; DOS itself puts it back when the program ends.
        .globl  dos_install_critical_error_handler
dos_install_critical_error_handler:
        pushl   %ebx
        pushw   %es
        HOOK    0x24, dos_critical_error_handler, dos_previous_critical_error_handler
        popw    %es
        popl    %ebx
        retl

        .globl  dos_remove_fault_handler
dos_remove_fault_handler:
        UNHOOK  0x0D, previous_fault_vector
        UNHOOK  0x0C, previous_stack_fault_vector
        UNHOOK  0x00, previous_divide_vector
        retl
