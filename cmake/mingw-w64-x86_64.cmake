# Cross-building for 64-bit Windows with Debian's mingw-w64, in its posix flavour
# (the win32 flavour's C++ library has no std::thread or std::mutex). Used for the
# programs (make windows) and for the libraries they link (scripts/windows-deps.sh).
# GRF_WINDOWS_DEPS names the folder where the static SDL2, zlib and libpng are.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GRF_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GRF_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GRF_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${GRF_MINGW}-windres)
set(CMAKE_AR ${GRF_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${GRF_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

# Compilers and host programs from this machine; headers and libraries only from the
# cross root and the dependency folder, static ones first.
set(GRF_WINDOWS_DEPS "$ENV{GRF_WINDOWS_DEPS}" CACHE PATH "Folder of the Windows builds of SDL2, zlib and libpng")
set(CMAKE_FIND_ROOT_PATH ${GRF_WINDOWS_DEPS} /usr/${GRF_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
if(GRF_WINDOWS_DEPS)
  list(PREPEND CMAKE_PREFIX_PATH ${GRF_WINDOWS_DEPS})
endif()

# The C and C++ runtimes linked in, so that the programs need no DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests of the Windows programs run them under wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
