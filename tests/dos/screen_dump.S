// SCRDUMP.COM: writes the 80 by 25 text screen as it stands (4000 bytes of
// character and attribute pairs from B800:0000) to standard output, so that
// a batch file can keep what a program left on the screen:
//   SCRDUMP > SCREEN.BIN
// Errorlevel 1 when DOS did not take all of it.
        .code16
        .text
        .globl _start
_start:
        push    %ds
        mov     $0xB800, %ax
        mov     %ax, %ds
        mov     $0x4000, %ax            // write to a handle
        mov     $1, %bx                 // standard output
        mov     $4000, %cx
        xor     %dx, %dx
        int     $0x21
        pop     %ds
        jc      failed
        cmp     $4000, %ax
        jne     failed
        mov     $0x4C00, %ax
        int     $0x21
failed:
        mov     $0x4C01, %ax
        int     $0x21
