// SPDX-License-Identifier: MIT
// One word against the C library: it reads as a real exactly when strtof
// takes all of it in a decimal form, then to strtof's bits, and as an
// integer exactly when strtol takes all of it, then to strtol's value held
// to int's range.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/console.h"
#include "harness.h"
#include "number_oracle.h"

namespace {

bool has_separator(const std::string& word) {
    return word.find_first_of(std::string(" \t\n\v\f\r", 6)) != std::string::npos;
}

std::uint32_t bits(float v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string word(reinterpret_cast<const char*>(data), size);
    if (word.empty() || has_separator(word)) {
        return 0;  // not one word
    }
    const std::string line = word + "\n";

    console::Console real_con = console::in_memory(line);
    float real = 0.0F;
    const bool real_form = oracle::strtof_takes_whole(word);
    harness::check((console::scanf(real_con, real) == console::Scanned::number) == real_form,
                   "a word reads as a real exactly when strtof takes it whole");
    harness::check(!real_form || bits(real) == bits(oracle::strtof_value(word)), "a real has strtof's bits");

    console::Console integer_con = console::in_memory(line);
    int integer = 0;
    const bool integer_form = oracle::strtol_takes_whole(word);
    harness::check((console::scanf(integer_con, integer) == console::Scanned::number) == integer_form,
                   "a word reads as an integer exactly when strtol takes it whole");
    harness::check(!integer_form || integer == oracle::strtol_value(word), "an integer has strtol's value");
    return 0;
}
