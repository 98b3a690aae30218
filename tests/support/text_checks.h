// SPDX-License-Identifier: MIT
#pragma once

// What the tests ask of texts: the program's output, and the files it is
// compared with.

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace checks {

// Whether `text` ends with `tail`, as C++20's std::string::ends_with.
inline bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// How many times `part` stands in `text`, none overlapping the one before.
inline std::size_t count(std::string_view text, std::string_view part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) {
        ++found;
    }
    return found;
}

// The bytes of the file at `path`; empty when it cannot be read.
inline std::string file_text(const std::string& path) {
    const std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace checks
