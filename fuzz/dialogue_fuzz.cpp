// SPDX-License-Identifier: MIT
// Drives the whole dialogue with arbitrary bytes and checks what must hold
// after any input (harness.h). At exit it tells the orders its passes
// reached.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/harness.h"

namespace {

harness::Reached& reached() {
    static harness::Reached seen;
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    (void)std::atexit([] { reached().print(stderr); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    harness::run_and_check(input, [](std::string_view out) { harness::check_passes(out, reached()); });
    return 0;
}
