// SPDX-License-Identifier: MIT
// Drives the whole dialogue with arbitrary bytes and checks what must hold
// after any input (harness.h). At exit it tells the orders its passes
// reached.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    harness::tell_reached_at_exit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    harness::run_dialogue(input);
    return 0;
}
