# SPDX-License-Identifier: MIT
# What the test projects of their own (tests/web, tests/wine) share, after
# their project(): built for this machine as the program is, GoogleTest,
# the tree's root as `root`, and the tests' way of starting the program
# (test_process).
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
add_compile_options(-Wall -Wextra -Wpedantic)
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

add_library(test_process STATIC ${root}/tests/process.cpp ${root}/tests/screen.cpp)
target_include_directories(test_process PUBLIC ${root}/tests)
target_link_libraries(test_process PUBLIC util)
