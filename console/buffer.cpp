// SPDX-License-Identifier: MIT
#include "console/buffer.h"

#include <algorithm>
#include <cstring>

namespace console {

namespace {

// Room for what gathers before a flush (64 KiB) and a whole screen laid
// out past it: one allocation serves a session, where growing by doubles
// from a page would copy the output five times and touch five times the
// pages. Pages never written are never touched.
constexpr std::size_t kFirstRoom = std::size_t{128} << 10;

}  // namespace

void OutputBuffer::grow(std::size_t more) {
    const std::size_t wanted = std::max({2 * capacity_, size_ + more, kFirstRoom});
    // Not zeroed: every byte is written before it is read, and zeroing
    // would touch every page of the room at once, most of it never used.
    std::unique_ptr<char[]> grown(new char[wanted]);
    if (size_ > 0) {
        std::memcpy(grown.get(), data_.get(), size_);
    }
    data_ = std::move(grown);
    capacity_ = wanted;
}

}  // namespace console
