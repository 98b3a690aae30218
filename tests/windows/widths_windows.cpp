// SPDX-License-Identifier: MIT
// The Windows side's widths of characters, for tests/wine/widths_test.cpp
// to hold against wcwidth: for each line of its input, a code point in
// hexadecimal, the line "CODE WIDTH".

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

int main() {
    (void)_setmode(_fileno(stdout), _O_BINARY);  // the lines as written, no CR added
    char line[32];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        char* end = nullptr;
        const auto code = static_cast<char32_t>(std::strtoul(line, &end, 16));
        if (end == line) {
            return 2;
        }
        if (std::printf("%04x %d\n", static_cast<unsigned>(code), console::character_width(utf8_of(code))) < 0) {
            return 1;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
