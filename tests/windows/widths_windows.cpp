// SPDX-License-Identifier: MIT
// The Windows side's widths of characters, for tests/wine/widths_test.cpp
// to hold against wcwidth: one line "CODE WIDTH" (hexadecimal code point)
// for each code point given, or for every one of the first plane past
// ASCII that UTF-8 can hold.
//
//   widths.exe [CODE...]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/widths.h"

namespace {

std::string utf8_of(char32_t code) {
    std::string bytes;
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        bytes += static_cast<char>(0xc0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        bytes += static_cast<char>(0xe0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        bytes += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        bytes += static_cast<char>(0xf0 | (code >> 18));
        bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        bytes += static_cast<char>(0x80 | (code & 0x3f));
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char32_t> codes;
    for (int i = 1; i < argc; ++i) {
        codes.push_back(static_cast<char32_t>(std::strtoul(argv[i], nullptr, 16)));
    }
    if (codes.empty()) {
        for (char32_t code = 0x80; code < 0x10000; ++code) {
            if (code < 0xd800 || code > 0xdfff) {
                codes.push_back(code);
            }
        }
    }
    for (const char32_t code : codes) {
        if (std::printf("%04x %d\n", static_cast<unsigned>(code), console::character_width(utf8_of(code))) < 0) {
            return 1;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
