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

# Boost's headers are the same for every target, and only headers are used:
# the host's, through a directory that holds them alone (never the host's
# /usr/include, whose C library is not the target's).
set(CRAMER_BOOST_HEADERS ${CMAKE_BINARY_DIR}/host-boost)
if(NOT EXISTS ${CRAMER_BOOST_HEADERS}/boost AND EXISTS /usr/include/boost)
  file(MAKE_DIRECTORY ${CRAMER_BOOST_HEADERS})
  file(CREATE_LINK /usr/include/boost ${CRAMER_BOOST_HEADERS}/boost SYMBOLIC)
endif()
set(Boost_INCLUDE_DIR ${CRAMER_BOOST_HEADERS} CACHE PATH "Boost's headers, the host's")
set(Boost_NO_BOOST_CMAKE ON CACHE BOOL "")
# fast_float alike: its headers alone, the host's.
set(CRAMER_FAST_FLOAT_HEADERS ${CMAKE_BINARY_DIR}/host-fast-float)
if(NOT EXISTS ${CRAMER_FAST_FLOAT_HEADERS}/fast_float AND EXISTS /usr/include/fast_float)
  file(MAKE_DIRECTORY ${CRAMER_FAST_FLOAT_HEADERS})
  file(CREATE_LINK /usr/include/fast_float ${CRAMER_FAST_FLOAT_HEADERS}/fast_float SYMBOLIC)
endif()
set(FAST_FLOAT_INCLUDE_DIR ${CRAMER_FAST_FLOAT_HEADERS} CACHE PATH "fast_float's headers, the host's")
