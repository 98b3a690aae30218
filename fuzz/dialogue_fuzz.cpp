// SPDX-License-Identifier: MIT
// Drives the whole dialogue with arbitrary input and checks what must hold
// after any input: the output stops at a prompt, at the end-of-input line
// end, and the line buffer is no larger than the longest line needs.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "dialogue/dialogue.h"

namespace {

bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// An element prompt: e, one or two index digits, '='.
bool ends_with_element_prompt(std::string_view text) {
    if (!ends_with(text, "=")) {
        return false;
    }
    text.remove_suffix(1);
    std::size_t digits = 0;
    while (!text.empty() && text.back() >= '1' && text.back() <= '9') {
        text.remove_suffix(1);
        ++digits;
    }
    return (digits == 1 || digits == 2) && ends_with(text, "e");
}

// Whether the output names an element or a matrix beyond order 9: every
// e<digits>= must be e<i>= or e<i><j>=, every A[<digits>] A[<k>], with
// indices 1 to 9. A plain loop: a search through memcmp would be traced by
// the fuzzer at every candidate and cost more than the run.
bool index_beyond_nine(std::string_view out, char lead, char close, std::ptrdiff_t most) {
    const char* const end = out.data() + out.size();
    for (const char* at = out.data();; ++at) {
        at = static_cast<const char*>(std::memchr(at, lead, static_cast<std::size_t>(end - at)));
        if (at == nullptr) {
            return false;
        }
        const char* digit = at + 1;
        bool zero = false;
        while (digit != end && *digit >= '0' && *digit <= '9') {
            zero = zero || *digit == '0';
            ++digit;
        }
        const std::ptrdiff_t digits = digit - at - 1;
        if (digits > 0 && digit != end && *digit == close && (digits > most || zero)) {
            return true;
        }
    }
}

bool names_index_beyond_nine(std::string_view out) {
    return index_beyond_nine(out, 'e', '=', 2) || index_beyond_nine(out, '[', ']', 1);
}

std::size_t longest_line(std::string_view input) {
    std::size_t longest = 0;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::size_t length = end == std::string_view::npos ? input.size() : end + 1;
        longest = length > longest ? length : longest;
        input.remove_prefix(length);
    }
    return longest;
}

void check(bool holds, const char* what) {
    if (!holds) {
        (void)std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    console::Console con = console::in_memory(input);
    // The output buffer's memory is the harness's, kept from run to run:
    // fresh memory every run costs more than the run itself under ASan.
    static console::OutputBuffer output_memory;
    output_memory.clear();
    std::swap(con.out.buffer, output_memory);
    struct GiveBack {
        console::Console& con;
        ~GiveBack() { std::swap(con.out.buffer, output_memory); }
    } give_back{con};
    check(dialogue::run(con) == 0, "exit status 0 at the end of input");

    std::string_view out = console::output(con);
    check(ends_with(out, "\n"), "the output ends with a line end");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\t')) {
        out.remove_suffix(1);
    }
    check(ends_with(out, "Input the system's dimension:") || ends_with(out, "Input your choice here:") ||
              ends_with_element_prompt(out),
          "the output stops at a prompt");
    check(!names_index_beyond_nine(out), "no element beyond order 9");
    check(con.in.line.capacity() <= 2 * longest_line(input) + 32, "the line buffer is bounded by the longest line");
    return 0;
}
