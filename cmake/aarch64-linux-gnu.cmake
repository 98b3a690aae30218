# SPDX-License-Identifier: MIT
# Cross-compiles for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu;
# the programs and the tests run here under qemu-user (qemu-user), which
# finds the target's C library and loader under the cross tree.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CRAMER_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${CRAMER_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CRAMER_CROSS_TRIPLET}-g++)

# Libraries and headers come from the cross tree only; programs run here.
set(CMAKE_FIND_ROOT_PATH /usr/${CRAMER_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No binfmt handler is assumed: CTest, GoogleTest's discovery and the tests
# that start the program (through a wrapper) run the target's programs
# through the emulator named here.
find_program(CRAMER_QEMU qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CRAMER_QEMU} -L /usr/${CRAMER_CROSS_TRIPLET})

# Boost's and fast_float's headers: the host's (Debian's libboost-dev:arm64
# and libfast-float-dev:arm64 would need the arm64 architecture added to
# apt, for the same files).
include(${CMAKE_CURRENT_LIST_DIR}/host_headers.cmake)

# GoogleTest built from Debian's sources (googletest) with the tests, as
# libgtest-dev's libraries are the host's.
set(CRAMER_GTEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources, built for the target")
