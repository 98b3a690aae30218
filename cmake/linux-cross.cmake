# SPDX-License-Identifier: MIT
# Cross-compiles for Linux on another processor with Debian's
# g++-<triplet>; the programs and the tests run here under qemu-user's
# qemu-<cpu>, which finds the target's C library and loader under the cross
# tree. CRAMER_ARCH is Debian's name of the architecture (armhf, s390x...),
# looked up in linux-architectures.txt beside this file; CRAMER_CROSS_TRIPLET
# and CRAMER_CROSS_EMULATOR, if given, take the place of what it says.
set(CRAMER_ARCH "" CACHE STRING "Debian's name of the target architecture")
if(NOT CRAMER_ARCH)
  message(FATAL_ERROR "cramer: no target architecture: configure with -DCRAMER_ARCH=armhf (or another of cmake/linux-architectures.txt)")
endif()
# The try_compile projects read this file again, with these.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CRAMER_ARCH CRAMER_CROSS_TRIPLET CRAMER_CROSS_EMULATOR)

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/linux-architectures.txt cramer_arch_lines REGEX "^${CRAMER_ARCH}[ \t]")
if(NOT cramer_arch_lines)
  message(FATAL_ERROR "cramer: ${CRAMER_ARCH} is not in cmake/linux-architectures.txt")
endif()
string(REGEX REPLACE "[ \t]+" ";" cramer_arch_fields "${cramer_arch_lines}")
list(GET cramer_arch_fields 1 cramer_triplet)
list(GET cramer_arch_fields 2 cramer_qemu_cpu)
list(GET cramer_arch_fields 3 cramer_processor)
list(GET cramer_arch_fields 4 CRAMER_ARCH_SUITE)
list(GET cramer_arch_fields 5 cramer_first_debian)

# Its .deb is made where Debian has its libraries (dpkg-shlibdeps reads
# them and their packages' symbols): from the release the table names on.
set(CRAMER_ARCH_PACKAGED OFF)
if(EXISTS /etc/debian_version)
  file(STRINGS /etc/debian_version cramer_debian_version LIMIT_COUNT 1)
  if(cramer_debian_version MATCHES "^([0-9]+)" AND NOT CMAKE_MATCH_1 LESS cramer_first_debian)
    set(CRAMER_ARCH_PACKAGED ON)
  endif()
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${cramer_processor})
if(NOT CRAMER_CROSS_TRIPLET)
  set(CRAMER_CROSS_TRIPLET ${cramer_triplet})
endif()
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
# through the emulator named here. The cross tree's loader must load the
# cross tree's libraries: where the target's own packages are installed
# too (multiarch, for dpkg-shlibdeps), the loader would otherwise find
# them in /lib/TRIPLET, of another build of the C library, and fail (the
# stack check at start on ppc64el and s390x).
if(NOT CRAMER_CROSS_EMULATOR)
  find_program(CRAMER_QEMU_${cramer_qemu_cpu} qemu-${cramer_qemu_cpu} REQUIRED)
  set(CRAMER_CROSS_EMULATOR ${CRAMER_QEMU_${cramer_qemu_cpu}} -L /usr/${CRAMER_CROSS_TRIPLET}
    -E LD_LIBRARY_PATH=/usr/${CRAMER_CROSS_TRIPLET}/lib)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CRAMER_CROSS_EMULATOR})

# Boost's and fast_float's headers: the host's (the same files as the
# target architecture's libboost-dev and libfast-float-dev).
include(${CMAKE_CURRENT_LIST_DIR}/host_headers.cmake)

# GoogleTest built from Debian's sources (googletest) with the tests, as
# libgtest-dev's libraries are the host's.
set(CRAMER_GTEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources, built for the target")
