// SPDX-License-Identifier: MIT
#include "console/bytes.h"

#include <utility>

#include "console/terminal.h"

namespace console::bytes {

Queue::Queue(int fd, std::size_t chunk_size)
    // Not filled: only what a read puts there is ever looked at.
    : fd_(fd), chunk_(new char[chunk_size]), chunk_size_(chunk_size) {}

long Queue::refill() {
    // Whatever the bytes at hand were is used up: their last byte goes
    // before the next.
    cr_before_start_ = follows_cr();
    const long got = terminal::read_some(fd_, chunk_.get(), chunk_size_);
    if (got > 0) {
        start_ = chunk_.get();
        pending_ = std::string_view(start_, static_cast<std::size_t>(got));
    }
    return got;
}

long Queue::read_into(std::string& into) {
    const long got = terminal::read_some(fd_, chunk_.get(), chunk_size_);
    if (got > 0) {
        into.append(chunk_.get(), static_cast<std::size_t>(got));
    }
    return got;
}

void Queue::hold(std::string bytes) {
    held_ = std::move(bytes);
    pending_ = held_;
    start_ = held_.data();
    cr_before_start_ = false;
}

}  // namespace console::bytes
