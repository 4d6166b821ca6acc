# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX
# threading flavour, whose libstdc++ has std::thread and std::mutex).
#
#   cmake --preset windows-cli
#
# Everything is linked statically, the C and C++ run-time and winpthread
# included, so that the one .exe runs on a bare Windows: it imports only
# the system's own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(JARHEAT_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${JARHEAT_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${JARHEAT_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${JARHEAT_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${JARHEAT_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${JARHEAT_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "Ranlib")

# Libraries and headers only from the MinGW tree: the build machine's own
# would be for Linux. Programs (code generators, Python) are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${JARHEAT_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
