# SPDX-License-Identifier: MIT
# Read by cpack before it builds a package. Without dpkg-shlibdeps the .deb
# would come out with no Depends line at all, and install where it cannot run.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(CRAMER_DPKG_SHLIBDEPS dpkg-shlibdeps NO_DEFAULT_PATH PATHS ENV PATH)
  if(NOT CRAMER_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "cramer: dpkg-shlibdeps is missing: apt-get install dpkg-dev")
  endif()
endif()
