// SPDX-License-Identifier: MIT
// The byte queue over a real pipe: what the word read and the key read of
// a pipe rely on across reads (a CR LF split between two of them), and the
// order the cursor query's held keys keep.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <string_view>

#include "console/bytes.h"

namespace {

class Pipe {
public:
    Pipe() { EXPECT_EQ(pipe(ends_.data()), 0); }
    ~Pipe() {
        close(ends_[0]);
        close(ends_[1]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int reader() const { return ends_[0]; }
    void send(std::string_view bytes) const {
        ASSERT_EQ(write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

private:
    std::array<int, 2> ends_{};
};

// A line end split across two reads: the CR last of one read still comes
// before the LF first of the next.
TEST(ByteQueue, ACarriageReturnEndingOneReadIsBeforeTheNext) {
    const Pipe pipe;
    console::bytes::Queue queue(pipe.reader(), 16);
    EXPECT_FALSE(queue.follows_cr());
    pipe.send("1\r");
    ASSERT_EQ(queue.refill(), 2);
    EXPECT_EQ(queue.next(), '1');
    EXPECT_FALSE(queue.follows_cr());
    EXPECT_EQ(queue.next(), '\r');
    EXPECT_TRUE(queue.follows_cr());
    pipe.send("\n2");
    ASSERT_EQ(queue.refill(), 2);
    EXPECT_EQ(queue.pending(), "\n2");
    EXPECT_TRUE(queue.follows_cr());
    EXPECT_EQ(queue.next(), '\n');
    EXPECT_FALSE(queue.follows_cr());
    queue.unread();
    EXPECT_TRUE(queue.follows_cr());
    EXPECT_EQ(queue.pending(), "\n2");
}

// What the cursor query held (the bytes at hand, then those read beside the
// queue) comes before anything read later, in its order, and follows no CR
// even where the bytes at hand did; a byte taken from it can be handed back.
TEST(ByteQueue, HeldBytesComeFirstInTheirOrderAfterNoCarriageReturn) {
    const Pipe pipe;
    console::bytes::Queue queue(pipe.reader(), 16);
    pipe.send("\r");
    ASSERT_EQ(queue.refill(), 1);
    queue.take(1);
    pipe.send("a");
    ASSERT_EQ(queue.refill(), 1);
    EXPECT_TRUE(queue.follows_cr());
    const std::string kept(queue.pending());
    queue.take_all();
    pipe.send("xy");
    std::string fresh;
    ASSERT_EQ(queue.read_into(fresh), 2);
    EXPECT_EQ(fresh, "xy");
    queue.hold(kept + fresh);
    EXPECT_EQ(queue.pending(), "axy");
    EXPECT_FALSE(queue.follows_cr());
    EXPECT_EQ(queue.next(), 'a');
    queue.unread();
    EXPECT_EQ(queue.pending(), "axy");
    queue.take(3);
    EXPECT_TRUE(queue.empty());
    pipe.send("z");
    ASSERT_EQ(queue.refill(), 1);
    EXPECT_EQ(queue.pending(), "z");
    EXPECT_FALSE(queue.follows_cr());
}

// Over memory the bytes given are all there is; the first follows no CR.
TEST(ByteQueue, OverMemoryTheBytesGivenAreAll) {
    console::bytes::Queue queue(std::string_view("\n1"));
    EXPECT_EQ(queue.fd(), -1);
    EXPECT_FALSE(queue.follows_cr());
    EXPECT_EQ(queue.next(), '\n');
    queue.unread();
    EXPECT_EQ(queue.pending(), "\n1");
}

}  // namespace
