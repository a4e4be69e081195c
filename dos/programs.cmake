# The DOS build of the same sources: QVEL.EXE and QVELCUST.EXE, small-model
# MZ executables made by clang -m16 and lld, over the runtime of
# dos/runtime/ and the DOS platform of platform/msdos/. Included by the top
# CMakeLists.txt when QVEL_TARGET is dos (see cmake/dos-i386.cmake).
enable_language(ASM)

if(NOT QVEL_DOS_LINKER)
  find_program(QVEL_DOS_LINKER NAMES ld.lld-14 ld.lld REQUIRED)
endif()

# The C++ library's headers serve as they are (containers, algorithms,
# string_view); the C library is declared by the host's headers for i386
# and implemented by dos/runtime/.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-resource-dir OUTPUT_VARIABLE QVEL_CLANG_RESOURCE
  OUTPUT_STRIP_TRAILING_WHITESPACE)
file(GLOB QVEL_LIBSTDCXX_DIRS LIST_DIRECTORIES true /usr/include/c++/*)
list(SORT QVEL_LIBSTDCXX_DIRS COMPARE NATURAL ORDER DESCENDING)
list(GET QVEL_LIBSTDCXX_DIRS 0 QVEL_LIBSTDCXX)
get_filename_component(QVEL_LIBSTDCXX_VERSION ${QVEL_LIBSTDCXX} NAME)
set(QVEL_DOS_INCLUDES)
foreach(dir ${CMAKE_SOURCE_DIR}/dos/runtime/include ${QVEL_LIBSTDCXX}
    /usr/include/x86_64-linux-gnu/c++/${QVEL_LIBSTDCXX_VERSION} ${QVEL_CLANG_RESOURCE}/include
    /usr/include/x86_64-linux-gnu /usr/include)
  list(APPEND QVEL_DOS_INCLUDES "SHELL:-isystem ${dir}")
endforeach()
# The lister's code must fit one 64 KB code segment: -Oz and arguments in
# registers (-mregparm=3) keep it about 9 KB below what -Os alone makes, and
# link-time optimisation (-flto, carried out by ld.lld) about 7 KB more: it
# inlines and drops across the source files what each file alone must keep.
# A 386 without SSE needs no stack alignment beyond 4 bytes: the 16 bytes of
# the i386 ABI cost a stack adjustment around most calls (1.7 KB).
set(QVEL_DOS_FLAGS -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics
  -fno-pic -fno-stack-protector -fno-asynchronous-unwind-tables -fno-unwind-tables
  -ffunction-sections -fdata-sections -Oz -mregparm=3 -mstack-alignment=4 -nostdinc ${QVEL_DOS_INCLUDES})
add_compile_options(${QVEL_DOS_FLAGS} $<$<COMPILE_LANGUAGE:C,CXX>:-flto>)
include_directories(${CMAKE_SOURCE_DIR})
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "")
set(CMAKE_ASM_FLAGS_RELWITHDEBINFO "")

# lld lays out the MZ image (header included) from the script, with code
# and data both from offset 0 and apart in the file; the image is the ELF's
# load addresses, copied out by objcopy.
set(QVEL_DOS_SCRIPT ${CMAKE_SOURCE_DIR}/dos/runtime/mz.ld)
find_program(QVEL_DOS_OBJCOPY NAMES llvm-objcopy-14 llvm-objcopy objcopy REQUIRED)
# The machine outliner, run over the whole program at link time, makes one
# function of each instruction sequence that many functions repeat: 0.7 KB
# less code in the lister.
set(CMAKE_CXX_LINK_EXECUTABLE
  "${QVEL_DOS_LINKER} -T ${QVEL_DOS_SCRIPT} --gc-sections --no-check-sections -mllvm -enable-machine-outliner=always -Map <TARGET>.map <OBJECTS> <LINK_LIBRARIES> -o <TARGET>.elf"
  "${QVEL_DOS_OBJCOPY} -O binary <TARGET>.elf <TARGET>")

file(GLOB QVEL_DOS_RUNTIME_SOURCES CONFIGURE_DEPENDS dos/runtime/*.cpp dos/runtime/*.S)
add_library(qvel_dos_runtime OBJECT ${QVEL_DOS_RUNTIME_SOURCES})
# The string functions must not be turned back into calls of themselves.
set_source_files_properties(dos/runtime/string.cpp PROPERTIES COMPILE_OPTIONS -fno-builtin)

# The DOS platform: its own folder and what both systems share. Each program
# takes only what it calls: --gc-sections drops the rest.
file(GLOB QVEL_DOS_PLATFORM_SOURCES CONFIGURE_DEPENDS platform/msdos/*.cpp platform/common/*.cpp)
add_library(qvel_dos_platform OBJECT ${QVEL_DOS_PLATFORM_SOURCES})

file(GLOB QVEL_LISTER_SOURCES CONFIGURE_DEPENDS
  lister/app/*.cpp lister/options/*.cpp lister/files/*.cpp lister/select/*.cpp
  lister/output/*.cpp lister/batch/*.cpp)
# The list's keys are sorted by the heap sort of key_sort_small.cpp: introsort
# takes 0.9 KB more of the code segment.
list(FILTER QVEL_LISTER_SOURCES EXCLUDE REGEX ".*/lister/files/key_sort_fast\\.cpp$")
add_executable(qvel_exe ${QVEL_LISTER_SOURCES} shared/display_settings.cpp
  $<TARGET_OBJECTS:qvel_dos_platform> $<TARGET_OBJECTS:qvel_dos_runtime>)
set_target_properties(qvel_exe PROPERTIES OUTPUT_NAME QVEL SUFFIX .EXE LINK_DEPENDS ${QVEL_DOS_SCRIPT})

file(GLOB QVEL_CUSTOMIZER_SOURCES CONFIGURE_DEPENDS customizer/*.cpp)
add_executable(qvelcust_exe ${QVEL_CUSTOMIZER_SOURCES} shared/display_settings.cpp
  $<TARGET_OBJECTS:qvel_dos_platform> $<TARGET_OBJECTS:qvel_dos_runtime>)
set_target_properties(qvelcust_exe PROPERTIES OUTPUT_NAME QVELCUST SUFFIX .EXE LINK_DEPENDS ${QVEL_DOS_SCRIPT})

# The tests' helpers, flat binaries run at 100h: KEYS.COM puts keys in the
# BIOS keyboard buffer, SCRDUMP.COM writes the text screen to standard
# output.
function(qvel_dos_com name source)
  add_library(${name}_object OBJECT ${source})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}.COM
    COMMAND ${QVEL_DOS_LINKER} --oformat binary -Ttext 0x100 -e _start $<TARGET_OBJECTS:${name}_object>
      -o ${CMAKE_BINARY_DIR}/${name}.COM
    DEPENDS ${name}_object $<TARGET_OBJECTS:${name}_object> COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${name}_com ALL DEPENDS ${CMAKE_BINARY_DIR}/${name}.COM)
endfunction()
qvel_dos_com(KEYS tests/dos/keys.S)
qvel_dos_com(SCRDUMP tests/dos/screen_dump.S)

# FAULTS.EXE, the tests' probe of the runtime's protection-fault handler.
add_executable(faults_exe tests/dos/fault_probe.cpp $<TARGET_OBJECTS:qvel_dos_runtime>)
set_target_properties(faults_exe PROPERTIES OUTPUT_NAME FAULTS SUFFIX .EXE LINK_DEPENDS ${QVEL_DOS_SCRIPT})
