# Cross-compiling Kelvo for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix: the
# -win32 variant of its GCC has no std::thread or std::mutex). The executables are linked statically,
# so no DLL of the compiler's has to lie beside them, and run under Wine on the build machine
# (ctest, and the generators that a cross build makes for the build machine itself).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Wine 8 keeps its 64-bit loader here on Debian; a `wine` on the PATH is taken when there is one.
find_program(KELVO_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KELVO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${KELVO_WINE}")
endif()
