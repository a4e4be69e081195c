/* KEYS.COM: runs a program with keys typed for it, so that a test can
   answer a program's prompts and menus under DOS:
       KEYS KEYS PROGRAM [ARGUMENTS]
   The first word holds the keys: a character stands for itself, "~" for
   Enter, "_" for the space bar, "^" and a letter for that control key, and
   "!" for Ctrl+Break (the program's INT 23h is called, as DOS calls it when
   it meets the break). KEYS hooks INT 16h while PROGRAM runs: a read takes
   the next key, and a status check finds none waiting, so that a program
   that drops keys typed ahead still gets every one in its turn. A read
   after the last key is a Ctrl+Break, so that a program that asks for more
   than the test typed ends at once instead of waiting; should it go on,
   the BIOS answers again. KEYS ends with PROGRAM's
   errorlevel (255 when it cannot run it). */
        .code16
        .text
        .globl  _start
_start:
        cld
        movw    $stack_top, %sp
        // A .COM program holds all memory: keep only this image.
        movw    $((image_end - _start + 0x100 + 15) >> 4), %bx
        movb    $0x4A, %ah
        int     $0x21
        jc      cannot_run

        movw    $0x81, %si
        call    skip_blanks
        movw    %si, next_key
        call    skip_word
        movw    %si, keys_end
        call    skip_blanks
        movw    %si, program
        call    skip_word
        // The program's command tail: what follows its name, as typed.
        movw    %si, %bx
        movw    $tail + 1, %di
        xorb    %cl, %cl
1:      lodsb
        cmpb    $0x0D, %al
        je      2f
        stosb
        incb    %cl
        jmp     1b
2:      stosb
        movb    %cl, tail
        movb    $0, (%bx)                   // the program's name ends here
        movw    %cs, params_tail + 2
        movw    %cs, params_fcb1 + 2
        movw    %cs, params_fcb2 + 2

        movw    $0x3516, %ax
        int     $0x21
        movw    %bx, old16
        movw    %es, old16 + 2
        movw    $hook16, %dx
        movw    $0x2516, %ax
        int     $0x21

        movw    %sp, saved_sp
        movw    program, %dx
        pushw   %cs
        popw    %es
        movw    $params, %bx
        movw    $0x4B00, %ax
        int     $0x21
        // DOS keeps no register over EXEC but CS and IP.
        cli
        movw    %cs, %bx
        movw    %bx, %ss
        movw    %cs:saved_sp, %sp
        sti
        movw    %bx, %ds
        movw    %bx, %es
        pushf
        pushw   %ds
        ldsw    old16, %dx
        movw    $0x2516, %ax
        int     $0x21
        popw    %ds
        popf
        jc      cannot_run
        movb    $0x4D, %ah                  // the program's errorlevel, in AL
        int     $0x21
        movb    $0x4C, %ah
        int     $0x21
cannot_run:
        movw    $0x4CFF, %ax
        int     $0x21

skip_blanks:
        cmpb    $' ', (%si)
        je      1f
        cmpb    $9, (%si)
        jne     2f
1:      incw    %si
        jmp     skip_blanks
2:      ret

skip_word:
        cmpb    $' ', (%si)
        je      1f
        cmpb    $9, (%si)
        je      1f
        cmpb    $0x0D, (%si)
        je      1f
        incw    %si
        jmp     skip_word
1:      ret

// INT 16h while the program runs.
hook16:
        cmpb    $0x00, %ah
        je      read
        cmpb    $0x10, %ah
        je      read
        cmpb    $0x01, %ah
        je      status
        cmpb    $0x11, %ah
        je      status
chain:
        ljmpw   *%cs:old16
status:
        pushw   %si
        movw    %cs:next_key, %si
        cmpw    %cs:keys_end, %si
        popw    %si
        jae     chain
        pushw   %bp                         // no key waiting: ZF set in the flags IRET takes
        movw    %sp, %bp
        orw     $0x40, 6(%bp)
        popw    %bp
        iret
read:
        pushw   %si
        movw    %cs:next_key, %si
        cmpw    %cs:keys_end, %si
        jae     used_up
        movb    %cs:(%si), %al
        incw    %si
        cmpb    $'~', %al
        jne     1f
        movb    $0x0D, %al
        jmp     give
1:      cmpb    $'_', %al
        jne     2f
        movb    $' ', %al
        jmp     give
2:      cmpb    $'!', %al
        jne     3f
        movw    %si, %cs:next_key
        popw    %si
        int     $0x23                       // a handler that returns lets the program go on
        jmp     read
3:      cmpb    $'^', %al
        jne     give
        movb    %cs:(%si), %al
        incw    %si
        andb    $0x1F, %al
give:
        movw    %si, %cs:next_key
        popw    %si
        xorb    %ah, %ah
        iret
used_up:
        popw    %si
        int     $0x23
        jmp     chain

old16:          .word   0, 0
next_key:       .word   0
keys_end:       .word   0
program:        .word   0
saved_sp:       .word   0
params:         .word   0                   // the environment: a copy of this one
params_tail:    .word   tail, 0
params_fcb1:    .word   0x5C, 0
params_fcb2:    .word   0x6C, 0
tail:           .space  130
                .space  512
stack_top:
image_end:
