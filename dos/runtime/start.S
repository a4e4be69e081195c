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

// The interrupt gates: dos_int21, dos_int10, dos_int16 and dos_int2f take a
// DosRegisters* (see dos_calls.h) that they load before the interrupt and
// fill after it, with the flags; ES is loaded from the record and set back
// to DS afterwards, DS stays.
        .text
.macro  GATE name, vector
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
        int     $\vector
        jmp     gate_store
.endm
        GATE    dos_int21, 0x21
        GATE    dos_int10, 0x10
        GATE    dos_int16, 0x16
        GATE    dos_int2f, 0x2f
        GATE    dos_int15, 0x15

// The XMS driver is called, not interrupted: a far call to its entry point.
        .globl  dos_xms_call
dos_xms_call:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    20(%esp), %ebp
        pushl   %ebp
        movl    0(%ebp), %eax
        movl    4(%ebp), %ebx
        movl    8(%ebp), %ecx
        movl    12(%ebp), %edx
        movl    16(%ebp), %esi
        movl    20(%ebp), %edi
        lcallw  *dos_xms_entry
        jmp     gate_store

gate_store:
        pushfl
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

// Ctrl+Break (INT 23h): DOS calls it with its own DS; the handler gets the
// program's data segment back and leaves through the runtime's exit, which
// restores the screen and frees what the program holds.
        .globl  dos_break_handler
dos_break_handler:
        movw    %cs:code_data_segment, %ax
        movw    %ax, %ds
        movw    %ax, %es
        cli
        movw    %ax, %ss
        movl    $__stack_top, %esp
        sti
        cld
        calll   dos_break_exit
1:      hlt
        jmp     1b
