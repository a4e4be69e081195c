# The Windows build of the same sources: qvel.exe and qvelcust.exe, static
# 64-bit console programs made by mingw-w64, over the Windows platform of
# platform/windows/. Included by the top CMakeLists.txt when QVEL_TARGET is
# windows (see cmake/windows-x86_64.cmake).

# As in the other builds, the code above platform/ runs without exceptions
# and RTTI.
set(QVEL_LISTER_FLAGS -fno-exceptions -fno-rtti)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
include_directories(${CMAKE_SOURCE_DIR})

# The system's folder and what every system shares: CP437, the text screen,
# and the 8.3 and wildcard rules (a name the volume gives no short name
# gets its alias by the same rules as on Linux, and a search matches as it
# does there).
file(GLOB QVEL_WINDOWS_SOURCES CONFIGURE_DEPENDS platform/windows/*.cpp platform/common/*.cpp)
add_library(qvel_platform STATIC ${QVEL_WINDOWS_SOURCES})
target_compile_options(qvel_platform PRIVATE ${QVEL_LISTER_FLAGS})

file(GLOB QVEL_LISTER_SOURCES CONFIGURE_DEPENDS
  lister/app/*.cpp lister/options/*.cpp lister/files/*.cpp lister/select/*.cpp
  lister/output/*.cpp lister/batch/*.cpp)
list(FILTER QVEL_LISTER_SOURCES EXCLUDE REGEX ".*/lister/app/main\\.cpp$")
# The small sort is the DOS build's.
list(FILTER QVEL_LISTER_SOURCES EXCLUDE REGEX ".*/lister/files/key_sort_small\\.cpp$")
add_library(qvel_lister STATIC ${QVEL_LISTER_SOURCES} shared/display_settings.cpp)
target_compile_options(qvel_lister PRIVATE ${QVEL_LISTER_FLAGS})

file(GLOB QVEL_CUSTOMIZER_SOURCES CONFIGURE_DEPENDS customizer/*.cpp)
list(FILTER QVEL_CUSTOMIZER_SOURCES EXCLUDE REGEX ".*/customizer/main\\.cpp$")
add_library(qvel_customizer STATIC ${QVEL_CUSTOMIZER_SOURCES} shared/display_settings.cpp)
target_compile_options(qvel_customizer PRIVATE ${QVEL_LISTER_FLAGS})

# The programs' main is reached through the platform's start (--wrap=main):
# it splits the command line that cmd passes (GetCommandLineW) as the DOS
# build splits a command tail, and hands main UTF-8 arguments. Linked
# wholly statically: the copy runs anywhere, with no DLL of the C++ runtime.
foreach(program qvel qvelcust)
  if(program STREQUAL "qvel")
    add_executable(qvel lister/app/main.cpp)
    target_link_libraries(qvel PRIVATE qvel_lister qvel_platform)
  else()
    add_executable(qvelcust customizer/main.cpp)
    target_link_libraries(qvelcust PRIVATE qvel_customizer qvel_platform)
  endif()
  target_compile_options(${program} PRIVATE ${QVEL_LISTER_FLAGS})
  target_link_options(${program} PRIVATE -static -Wl,--wrap=main)
endforeach()
