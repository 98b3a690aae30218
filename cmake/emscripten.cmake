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

# Boost's and fast_float's headers: the host's.
include(${CMAKE_CURRENT_LIST_DIR}/host_headers.cmake)
