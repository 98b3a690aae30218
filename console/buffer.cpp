// SPDX-License-Identifier: MIT
#include "console/buffer.h"

#include <algorithm>
#include <cstring>

namespace console {

// Moves the pending bytes to a larger block, so pointers room() gave earlier dangle.
void OutputBuffer::grow(std::size_t more) {
    // From empty, 100 more gives 4096; a full 4096 then doubles to 8192.
    const std::size_t wanted = std::max({2 * capacity_, size_ + more, std::size_t{4096}});
    auto grown = std::make_unique<char[]>(wanted);
    if (size_ > 0) {
        std::memcpy(grown.get(), data_.get(), size_);
    }
    data_ = std::move(grown);
    capacity_ = wanted;
}

}  // namespace console
