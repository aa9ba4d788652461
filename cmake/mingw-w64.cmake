# Cross-compiles native 64-bit Windows programs with Debian's mingw-w64 (posix threads flavour).
# The programs are linked statically, so a bare prncomp.exe runs on a Windows machine alone.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PRN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PRN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PRN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PRN_MINGW_TRIPLET}-windres)

# Headers and libraries come from the mingw-w64 tree only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${PRN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libgcc, libstdc++ or winpthread DLLs to ship next to the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Lets CMake run the programs it built (ctest, try_run) on this host.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
