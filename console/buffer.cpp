// SPDX-License-Identifier: MIT
#include "console/buffer.h"

#include <algorithm>
#include <cstring>

namespace console {

void OutputBuffer::grow(std::size_t more) {
    const std::size_t wanted = std::max({2 * capacity_, size_ + more, std::size_t{4096}});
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
