// SPDX-License-Identifier: MIT
// The pipe's quick paths for whole passes: rows and lines laid out in one
// pass must lay out as print_row and put do from any column, a kept block
// must be the bytes its layout makes from the column it was kept at, and
// a system's words are taken at once only when all are whole at hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/passes.h"

namespace {

using console::Console;

Console after_column(int before) {
    Console con = console::in_memory("");
    console::put(con, std::string(static_cast<std::size_t>(before), '-'));
    return con;
}

text::Text text_of(std::string_view chars) {
    text::Text t;
    std::copy(chars.begin(), chars.end(), t.chars.begin());
    t.size = static_cast<std::uint8_t>(chars.size());
    t.chars[t.size] = '\t';
    return t;
}

// Texts of one to twelve characters, short ones most often.
std::vector<text::Text> random_texts(std::mt19937& random, std::size_t count) {
    std::vector<text::Text> texts;
    texts.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t size = random() % 4 == 0 ? 8 + random() % 5 : 1 + random() % 7;
        texts.push_back(text_of(std::string(size, static_cast<char>('a' + i))));
    }
    return texts;
}

TEST(Rows, RowsAndLinesLayOutAsPrintRowAndPutDo) {
    std::mt19937 random(7);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same layouts every run
    for (int trial = 0; trial < 400; ++trial) {
        const int before = static_cast<int>(random() % 80);
        Console fast = after_column(before);
        Console usual = after_column(before);
        {
            console::Rows rows(fast, 4096);
            for (int part = 0; part < 6; ++part) {
                const std::size_t count = random() % 10;
                const std::vector<text::Text> texts = random_texts(random, count);
                std::vector<const text::Text*> pointers(count);
                std::transform(texts.begin(), texts.end(), pointers.begin(), [](const text::Text& t) { return &t; });
                const std::string word(random() % 14, 'w');
                std::string text = "\n\n";
                text += word;
                text += "\nMatrix A[1]:\n";
                text += word;
                // Texts of one to twelve characters, and a zero and an infinity.
                static constexpr std::array<float, 6> kValues = {
                    7.0F, -0.5F, 1.25e-5F, -3.40282e38F, 0.0F, -std::numeric_limits<float>::infinity()};
                switch (random() % 6) {
                    case 0:
                        rows.row(pointers.data(), count);
                        console::print_row(usual, texts.data(), texts.data() + count);
                        break;
                    case 1:
                        rows.line({"x\ty", word, "\t"});
                        console::put(usual, "x\ty");
                        console::put(usual, word);
                        console::put(usual, "\t");
                        break;
                    case 2:
                        rows.plain(word);
                        rows.tab();
                        console::put(usual, word);
                        console::put(usual, "\t");
                        break;
                    case 3:
                        rows.lines(text);
                        console::put(usual, text);
                        break;
                    case 4:
                        rows.plain(text_of(word));
                        console::put(usual, word);
                        break;
                    default: {
                        const float value = kValues.at(random() % kValues.size());
                        rows.number(value);
                        char formatted[text::kNumberText];
                        console::put(usual, text::format_g(value, formatted));
                        break;
                    }
                }
            }
        }
        ASSERT_EQ(console::output(fast), console::output(usual)) << "trial " << trial;
        ASSERT_EQ(fast.out.column, usual.out.column) << "trial " << trial;
    }
}

// Rows kept as laid out, then laid out again with the text at one index
// replaced in each, against print_row of the same texts from the same column.
std::string kept_and_replaced(const std::vector<std::vector<text::Text>>& rows, std::size_t index,
                              const std::vector<text::Text>& column, int before, bool fast) {
    Console con = after_column(before);
    if (fast) {
        std::vector<console::KeptRow> kept(rows.size());
        console::Rows out(con, 2 * rows.size() * console::Rows::room_for_row(rows.front().size()));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            out.row_kept(rows[r].data(), rows[r].size(), kept[r]);
        }
        out.rows_replaced(kept.data(), kept.size(), index, column.data());
    } else {
        for (const std::vector<text::Text>& row : rows) {
            console::print_row(con, row.data(), row.data() + row.size());
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::vector<text::Text> replaced = rows[r];
            replaced[index] = column[r];
            console::print_row(con, replaced.data(), replaced.data() + replaced.size());
        }
    }
    return std::string(console::output(con)) + "|column " + std::to_string(con.out.column);
}

TEST(Rows, KeptRowsWithATextReplacedLayOutAsThoseRowsDo) {
    std::mt19937 random(11);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same rows every run
    for (int trial = 0; trial < 400; ++trial) {
        const std::size_t count = 1 + random() % 9;
        std::vector<std::vector<text::Text>> rows(1 + random() % 3);
        for (std::vector<text::Text>& row : rows) {
            row = random_texts(random, count);
        }
        const std::vector<text::Text> column = random_texts(random, rows.size());
        const std::size_t index = random() % count;
        const int before = static_cast<int>(random() % 80);
        ASSERT_EQ(kept_and_replaced(rows, index, column, before, true),
                  kept_and_replaced(rows, index, column, before, false))
            << "trial " << trial;
    }
}

TEST(Rows, KeptRowsAtTheEdgesOfTheirCopies) {
    const std::string seven(7, '7');
    const std::string eight(8, '8');
    const std::string twelve(12, 'c');
    struct Case {
        const char* what;
        std::vector<std::string> row;
        std::size_t index;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"nine texts of seven, the first replaced", std::vector<std::string>(9, seven), 0, "x"},
        {"nine texts of seven, the last replaced", std::vector<std::string>(9, seven), 8, seven},
        {"one text of one", {"1"}, 0, seven},
        {"a text of eight put in", std::vector<std::string>(9, "1"), 4, eight},
        {"a text of eight kept beside the one replaced", {"1", eight, "2"}, 0, "3"},
        {"a row of long texts reaching the edge", std::vector<std::string>(9, twelve), 3, "4"},
        {"short texts with a long one put in, reaching the edge", std::vector<std::string>(9, seven), 8, twelve},
    };
    for (const Case& c : cases) {
        std::vector<text::Text> row;
        std::transform(c.row.begin(), c.row.end(), std::back_inserter(row), text_of);
        const std::vector<std::vector<text::Text>> rows = {row, row};
        const std::vector<text::Text> column = {text_of(c.text), text_of("5")};
        for (const int before : {0, 79}) {
            EXPECT_EQ(kept_and_replaced(rows, c.index, column, before, true),
                      kept_and_replaced(rows, c.index, column, before, false))
                << c.what << ", from column " << before;
        }
    }
}

TEST(Rows, LineStartsLayOutAsPutDoes) {
    const std::string longest = "\n" + std::string(console::LineStart::kMost - 2, 'x');
    const struct {
        std::string text;
        bool made;
    } cases[] = {
        {"\n", true},          {"\nx[9]=\t", true}, {"\n\nYour answer is here\n", true},
        {"\n\t\t\t\tx", true}, {longest, true},     {longest + "x", false},  // too long: none
        {"x\n", false},                                                      // no line end first: none
        {"", false},
    };
    for (const auto& c : cases) {
        const console::LineStart line = console::line_start(c.text);
        EXPECT_EQ(line.size != 0, c.made) << c.text;
        for (const int before : {0, 79}) {
            Console fast = after_column(before);
            Console usual = after_column(before);
            {
                console::Rows rows(fast, console::LineStart::kMost);
                rows.lines(line);
            }
            console::put(usual, c.made ? c.text : "");
            EXPECT_EQ(console::output(fast), console::output(usual)) << c.text << ", from column " << before;
            EXPECT_EQ(fast.out.column, usual.out.column) << c.text << ", from column " << before;
        }
    }
}

TEST(CachedBlock, IsCopiedFromItsColumnAndLaidOutAgainFromAnother) {
    console::CachedBlock block;
    int layouts = 0;
    const auto print = [&layouts](Console& con) {
        ++layouts;
        console::printf(con, "\nabc\tdef %d\t", 42);
    };
    for (const int before : {0, 0, 75, 75, 0}) {
        Console con = after_column(before);
        Console usual = after_column(before);
        console::print_block(con, block, print);
        console::printf(usual, "\nabc\tdef %d\t", 42);
        EXPECT_EQ(console::output(con), console::output(usual)) << before;
        EXPECT_EQ(con.out.column, usual.out.column) << before;
    }
    EXPECT_EQ(layouts, 3);  // the first time from each column, and back
}

// The next `count` words at hand, each checked against the eight bytes
// viewed with it; fewer when one is not whole at hand.
std::vector<std::string_view> words_at_hand(const Console& con, std::size_t count) {
    const std::string_view bytes = console::bytes_at_hand(con);
    console::WordsAtHand words(bytes);
    std::vector<std::string_view> found;
    std::string_view word;
    std::uint64_t eight = 0;
    while (found.size() < count && words.next(word, eight)) {
        std::uint64_t want = 0;
        const std::size_t from = static_cast<std::size_t>(word.data() - bytes.data());
        for (std::size_t i = 0; i < 8 && from + i < bytes.size(); ++i) {
            want |= std::uint64_t{static_cast<unsigned char>(bytes[from + i])} << (8 * i);
        }
        EXPECT_EQ(eight, want) << word;
        found.push_back(word);
    }
    return found;
}

TEST(WordsAtHand, AreTakenOnlyWhenAllAreWholeAtHand) {
    using Words = std::vector<std::string_view>;
    {
        Console con = console::in_memory("  1\t-2.5\n3 rest");
        const Words words = words_at_hand(con, 3);
        ASSERT_EQ(words, (Words{"1", "-2.5", "3"}));
        console::take_words(con, words[2]);
        EXPECT_EQ(console::next_word(con), std::optional<std::string_view>("rest"));
    }
    {
        // Words near the end of the bytes, with fewer than eight after
        // their first.
        Console con = console::in_memory("12345678 -0.25\t7\n");
        EXPECT_EQ(words_at_hand(con, 3), (Words{"12345678", "-0.25", "7"}));
    }
    {
        // The last word may go on in the next read: the usual path decides.
        Console con = console::in_memory("1 2 3");
        EXPECT_EQ(words_at_hand(con, 3), (Words{"1", "2"}));
        EXPECT_EQ(console::next_word(con), std::optional<std::string_view>("1"));
    }
    {
        // A word of more than eight bytes, a control character in a word,
        // a seven-byte word whose separator is the eighth byte.
        Console con = console::in_memory(
            "123456789012 a\x01"
            "b \x7f\n-43.564\n1234567x 0");
        const std::string_view control =
            "a\x01"
            "b";
        EXPECT_EQ(words_at_hand(con, 5), (Words{"123456789012", control, "\x7f", "-43.564", "1234567x"}));
    }
    {
        // The rest of a line dropped after a bad word comes first.
        Console con = console::in_memory("x 1 2\n3 4 5\n");
        ASSERT_EQ(console::next_word(con), std::optional<std::string_view>("x"));
        console::drop_line(con);
        EXPECT_EQ(words_at_hand(con, 3), Words{});
        EXPECT_EQ(console::next_word(con), std::optional<std::string_view>("3"));
    }
    {
        // The line kept after a pipe's key comes first.
        Console con = console::in_memory("1\nc 7 8 9\n");
        ASSERT_EQ(console::next_word(con), std::optional<std::string_view>("1"));
        ASSERT_EQ(console::getche(con), std::optional<char>('c'));
        EXPECT_EQ(words_at_hand(con, 2), Words{});
    }
}

}  // namespace
