# Toolchain for the DOS build: clang and lld make 16-bit real-mode code for
# a 386 (clang -m16: 32-bit operations with operand-size prefixes) and an
# MZ executable. Used as
#   cmake -S . -B build-dos -DCMAKE_TOOLCHAIN_FILE=cmake/dos-i386.cmake
# which is the same as configuring with -DQVEL_TARGET=dos.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
find_program(CMAKE_C_COMPILER NAMES clang-14 clang REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES clang++-14 clang++ REQUIRED)
find_program(CMAKE_ASM_COMPILER NAMES clang-14 clang REQUIRED)
find_program(QVEL_DOS_LINKER NAMES ld.lld-14 ld.lld REQUIRED)
# Freestanding: the compiler checks build a library, never a program.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(QVEL_TARGET dos CACHE STRING "What to build: host (the Linux programs) or dos (QVEL.EXE, QVELCUST.EXE)")
