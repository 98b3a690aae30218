# SPDX-License-Identifier: MIT
# What the test projects of their own (tests/web, tests/wine) share, after
# their project(): built for this machine as the program is, GoogleTest,
# the tree's root as `root`, and the tests' support (cramer_test_support,
# tests/support), with their way of starting the program.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
add_compile_options(-Wall -Wextra -Wpedantic)
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

add_subdirectory(${root}/tests/support ${CMAKE_BINARY_DIR}/support)
