# Cross-build for 64-bit Windows with Debian's mingw-w64 (posix threads). The C++ runtime and
# libgcc are linked statically so that the .exe files run on their own; binmode.o makes files
# opened through the C runtime binary, as they are on Linux.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZOT_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${ZOT_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZOT_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZOT_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZOT_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -static-libgcc -static-libstdc++ /usr/${ZOT_MINGW_TRIPLET}/lib/binmode.o")

# Tests and test discovery run the .exe files under Wine.
find_program(ZOT_WINE wine)
if(ZOT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZOT_WINE})
endif()
