/* The MZ executable of the DOS build: a 32-byte header, the code segment
   (linked from offset 0) and the data segment (also from offset 0), which
   start-up finds right after the code. The header asks DOS for the rest of
   the 64 KB data segment (BSS, the small heap and the stack at its top), has
   no relocations, and starts at _start with SS:SP at the stack's top. */
ENTRY(_start)

STACK_SIZE = 0x4000;

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                          /* "MZ" */
    SHORT(__image_bytes % 512)             /* bytes in the last page */
    SHORT((__image_bytes + 511) / 512)     /* pages */
    SHORT(0)                               /* relocations */
    SHORT(2)                               /* header paragraphs */
    SHORT(__min_paragraphs)                /* minimum allocation */
    SHORT(0xFFFF)                          /* maximum allocation */
    SHORT(__code_paragraphs)               /* SS, relative */
    SHORT(__stack_top)                     /* SP */
    SHORT(0)                               /* checksum */
    SHORT(_start)                          /* IP */
    SHORT(0)                               /* CS, relative */
    SHORT(0x1C)                            /* relocation table */
    SHORT(0)                               /* overlay */
    LONG(0)
  }

  .text 0 : AT(32)
  {
    *(.start)
    *(.text .text.*)
    . = ALIGN(16);
  }
  __code_bytes = SIZEOF(.text);
  __code_paragraphs = __code_bytes / 16;
  ASSERT(__code_bytes <= 0x10000, "the code does not fit its 64 KB segment")

  /* Offset 0 of the data segment is never an object's address: a null
     pointer must not name one. */
  .data 0 : AT(32 + __code_bytes)
  {
    LONG(0) LONG(0) LONG(0) LONG(0)
    *(.rodata .rodata.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
    *(.data .data.*)
    . = ALIGN(16);
  }
  __image_bytes = 32 + __code_bytes + SIZEOF(.data);

  .bss (NOLOAD) : AT(__image_bytes)
  {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    __bss_end = .;
  }
  __heap_start = __bss_end;
  __stack_top = 0xFFF0;
  __heap_end = __stack_top - STACK_SIZE;
  ASSERT(__heap_start + 0x1000 <= __heap_end, "the data does not fit its 64 KB segment")
  __min_paragraphs = (0x10000 - SIZEOF(.data)) / 16;

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.llvm_addrsig) }
}
