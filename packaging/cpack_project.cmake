# SPDX-License-Identifier: MIT
# Read by cpack before it builds a package.

# Without dpkg-shlibdeps the .deb would come out with no Depends line at all,
# and install where it cannot run.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(CRAMER_DPKG_SHLIBDEPS dpkg-shlibdeps NO_DEFAULT_PATH PATHS ENV PATH)
  if(NOT CRAMER_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "cramer: dpkg-shlibdeps is missing: apt-get install dpkg-dev")
  endif()
endif()

# dpkg-shlibdeps looks for the libraries, and their packages' symbols, of
# the architecture it is told; by default this machine's.
if(CPACK_CRAMER_ARCH AND CPACK_GENERATOR STREQUAL "DEB")
  set(ENV{DEB_HOST_ARCH} "${CPACK_CRAMER_ARCH}")
  execute_process(COMMAND dpkg-query -W libc6:${CPACK_CRAMER_ARCH} libstdc++6:${CPACK_CRAMER_ARCH} libgcc-s1:${CPACK_CRAMER_ARCH}
    RESULT_VARIABLE missing OUTPUT_QUIET ERROR_QUIET)
  if(missing)
    message(FATAL_ERROR "cramer: the ${CPACK_CRAMER_ARCH} libraries dpkg-shlibdeps reads are missing: "
      "dpkg --add-architecture ${CPACK_CRAMER_ARCH}; apt-get update; "
      "apt-get install libc6:${CPACK_CRAMER_ARCH} libstdc++6:${CPACK_CRAMER_ARCH} libgcc-s1:${CPACK_CRAMER_ARCH}")
  endif()
endif()

# The install step cpack runs into its staging tree rewrites the build
# tree's install_manifest.txt, and make uninstall would then remove the
# staged paths (/usr/bin/cramer) instead of the user's install. What it held
# is kept here and put back after staging (packaging/cpack_staged.cmake).
set(CRAMER_MANIFEST "${CPACK_CRAMER_BUILD_DIR}/install_manifest.txt")
if(EXISTS "${CRAMER_MANIFEST}")
  file(READ "${CRAMER_MANIFEST}" CRAMER_MANIFEST_BEFORE)
  set(CRAMER_MANIFEST_EXISTED ON)
else()
  set(CRAMER_MANIFEST_EXISTED OFF)
endif()

# Every time in the package, the files' and the archive members', is cpack's
# SOURCE_DATE_EPOCH: the latest changelog entry's unless one is given.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_CRAMER_SOURCE_DATE_EPOCH}")
endif()
