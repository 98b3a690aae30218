# SPDX-License-Identifier: MIT
# The web build with Debian's Emscripten (emscripten): the program as
# WebAssembly in one cramer.js, for a page and for node. Emscripten's own
# platform file, then what the program needs of the host. Its tools find
# Debian's JavaScript packages only with NODE_PATH=/usr/share/nodejs in the
# environment (make web sets it).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# The hardening flags are the ELF linker's and the x86 compiler's; the
# tests are the native build's, and the web build's own run it from
# tests/web.
set(CRAMER_HARDEN OFF CACHE BOOL "")
set(BUILD_TESTING OFF CACHE BOOL "")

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
