// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The queue of input bytes, shared by the word read, the keys and the key
// read of a pipe (reads.h reads it for them).
namespace console::bytes {

// The bytes read and not yet taken, and where they come from: a
// descriptor read a chunk at a time into a buffer of the queue's own, or
// bytes given in memory, which end with them. Bytes held back while the
// terminal was asked where its cursor stands come before any read later.
class Queue {
public:
    Queue() = default;
    explicit Queue(std::string_view bytes) : pending_(bytes), start_(bytes.data()) {}
    Queue(int fd, std::size_t chunk_size);

    // The descriptor read; -1 over memory.
    int fd() const { return fd_; }

    // The bytes at hand, and their taking: n of them, all, or those before
    // `at` (a place in them).
    std::string_view pending() const { return pending_; }
    bool empty() const { return pending_.empty(); }
    void take(std::size_t n) { pending_.remove_prefix(n); }
    void take_all() { pending_ = {}; }
    void take_to(const char* at) {
        pending_ = std::string_view(at, static_cast<std::size_t>(pending_.data() + pending_.size() - at));
    }

    // The next byte at hand, taken; there must be one.
    char next() {
        const char ch = pending_.front();
        pending_.remove_prefix(1);
        return ch;
    }

    // Hands back the byte taken last: it still lies just before the bytes
    // at hand, in the chunk, the held bytes or the input in memory.
    void unread() { pending_ = std::string_view(pending_.data() - 1, pending_.size() + 1); }

    // Whether the byte before the bytes at hand was a carriage return.
    bool follows_cr() const {
        const char* const at = pending_.data();
        return start_ != nullptr && at > start_ ? *(at - 1) == '\r' : cr_before_start_;
    }

    // One read of the descriptor into the chunk, in place of the bytes at
    // hand, which are used up (the last of them still counts for
    // follows_cr): the bytes read, 0 at the end, -1 on an error (errno).
    long refill();

    // One read of the descriptor appended to `into`, the bytes at hand left
    // as they are: for a read beside the queue's, with none at hand.
    long read_into(std::string& into);

    // Makes `bytes` the bytes at hand, before any read later; they follow
    // no carriage return (a terminal's Enter is a key of its own).
    void hold(std::string bytes);

private:
    int fd_ = -1;
    std::unique_ptr<char[]> chunk_;
    std::size_t chunk_size_ = 0;
    std::string_view pending_;
    // Where the bytes `pending_` views began, and whether the byte before
    // them, read earlier, was a carriage return.
    const char* start_ = nullptr;
    bool cr_before_start_ = false;
    std::string held_;
};

}  // namespace console::bytes
