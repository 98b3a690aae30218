# SPDX-License-Identifier: MIT
# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 GCC, the posix
# threads variant (g++-mingw-w64-x86-64-posix): its C++ library has
# std::thread and std::mutex, which the win32 variant lacks.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CRAMER_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CRAMER_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CRAMER_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${CRAMER_MINGW_TRIPLET}-windres)

# Libraries and headers come from the cross tree only; programs run here.
set(CMAKE_FIND_ROOT_PATH /usr/${CRAMER_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Boost's and fast_float's headers: the host's.
include(${CMAKE_CURRENT_LIST_DIR}/host_headers.cmake)
