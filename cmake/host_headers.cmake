# SPDX-License-Identifier: MIT
# For a cross build's toolchain file: the header-only libraries the
# program uses (Boost's cpp_int, fast_float) have the same headers for
# every target, so the host's are used, each through a directory of the
# build tree that holds them alone (never the host's /usr/include, whose C
# library is not the target's).
function(cramer_host_headers name variable)
  set(dir ${CMAKE_BINARY_DIR}/host-${name})
  if(NOT EXISTS ${dir}/${name} AND EXISTS /usr/include/${name})
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK /usr/include/${name} ${dir}/${name} SYMBOLIC)
  endif()
  set(${variable} ${dir} CACHE PATH "${name}'s headers, the host's")
endfunction()
cramer_host_headers(boost Boost_INCLUDE_DIR)
set(Boost_NO_BOOST_CMAKE ON CACHE BOOL "")
cramer_host_headers(fast_float FAST_FLOAT_INCLUDE_DIR)
