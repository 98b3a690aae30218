// SPDX-License-Identifier: MIT
#pragma once

// What the tests ask of texts: the program's output, and the files it is
// compared with.

#include <unistd.h>

#include <cstddef>
#include <cstdlib>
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

// A file of the test's own under /tmp, gone with it.
class TempFile {
public:
    TempFile() {
        const int fd = mkstemp(path_);
        if (fd >= 0) {
            close(fd);
        }
    }
    ~TempFile() { unlink(path_); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const char* path() const { return path_; }
    std::string text() const { return file_text(path_); }

private:
    char path_[32] = "/tmp/cramer-test-XXXXXX";
};

}  // namespace checks
