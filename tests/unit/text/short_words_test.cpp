// SPDX-License-Identifier: MIT
// The short words from one 8-byte load: what is not of the fixed form is
// left to the word reader, whatever bytes follow the word in the load,
// and a word taken as its own text, less its fraction's trailing zeros,
// has the formatter's text. Every word of the form is checked by make
// verify-words.

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "text/numbers.h"
#include "text/short_words.h"
#include "text/words.h"

namespace {

struct Case {
    std::string_view word;
    text::Short kind;
};

class ShortWord : public testing::TestWithParam<Case> {};

// The word, a blank, and digits after it in the eight bytes loaded.
text::Short read_in_input(std::string_view word, float& value, text::Text& text) {
    std::array<char, 16> input{};
    input.fill('7');
    std::memcpy(input.data(), word.data(), word.size());
    input[word.size()] = ' ';
    return text::read_short(text::load_eight(input.data()), word.size(), value, text);
}

// Where float arithmetic is held wider (the x87's registers, i386), a
// quotient would round twice: every word is left to the reader there.
constexpr bool kReadHere = FLT_EVAL_METHOD == 0;

TEST_P(ShortWord, IsLeftToTheReaderOrReadAsIt) {
    const Case& c = GetParam();
    float got = 0.0F;
    text::Text text;
    if (!kReadHere) {
        EXPECT_EQ(read_in_input(c.word, got, text), text::Short::other) << c.word;
        return;
    }
    EXPECT_EQ(read_in_input(c.word, got, text), c.kind) << c.word;
    float want = 0.0F;
    if (c.kind != text::Short::other) {
        ASSERT_TRUE(text::read_real(c.word, want));
        std::uint32_t got_bits = 0;
        std::uint32_t want_bits = 0;
        std::memcpy(&got_bits, &got, sizeof got);
        std::memcpy(&want_bits, &want, sizeof want);
        EXPECT_EQ(got_bits, want_bits) << c.word;
    }
    if (c.kind == text::Short::own_text) {
        char formatted[text::kNumberText];
        const std::string_view want_text = text::format_g(want, formatted);
        EXPECT_EQ(text.view(), want_text) << c.word;
        EXPECT_EQ(text.chars[want_text.size()], '\t') << c.word;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, ShortWord,
    testing::Values(
        // Not the fixed form, or longer than seven bytes.
        Case{"1e5", text::Short::other}, Case{".", text::Short::other}, Case{"-.", text::Short::other},
        Case{"+", text::Short::other}, Case{"--1", text::Short::other}, Case{"1-2", text::Short::other},
        Case{"1.2.3", text::Short::other}, Case{"12345678", text::Short::other}, Case{"-1234.56", text::Short::other},
        Case{"0x1", text::Short::other}, Case{"1/2", text::Short::other}, Case{"1:2", text::Short::other},
        Case{std::string_view("1\0"
                              "2",
                              3),
             text::Short::other},
        Case{"\xb1"
             "2",
             text::Short::other},
        Case{"1\xae"
             "5",
             text::Short::other},
        Case{"", text::Short::other},
        // Values whose text the formatter makes otherwise.
        Case{"+1", text::Short::value}, Case{"-0", text::Short::value}, Case{"-0.0", text::Short::value},
        Case{"-0.", text::Short::value}, Case{".5", text::Short::value}, Case{".50", text::Short::value},
        Case{".0", text::Short::value}, Case{"007", text::Short::value}, Case{"00.0", text::Short::value},
        Case{"05.10", text::Short::value}, Case{"0.00001", text::Short::value}, Case{"1234567", text::Short::value},
        Case{"+1.50", text::Short::value},
        // Their own texts.
        Case{"0", text::Short::own_text}, Case{"-6.28", text::Short::own_text}, Case{"0.0001", text::Short::own_text},
        Case{"123456", text::Short::own_text}, Case{"-43.564", text::Short::own_text},
        Case{"100", text::Short::own_text},
        // Their own texts less the fraction's trailing zeros and a bare
        // point: "-1.5", "-10", "61.23", "5", "0", "0.0001", "123456".
        Case{"-1.50", text::Short::own_text}, Case{"-10.00", text::Short::own_text},
        Case{"61.230", text::Short::own_text}, Case{"5.", text::Short::own_text}, Case{"0.000", text::Short::own_text},
        Case{"0.00010", text::Short::own_text}, Case{"123456.", text::Short::own_text},
        Case{"-100.0", text::Short::own_text}, Case{"-0.0010", text::Short::own_text}));

}  // namespace
