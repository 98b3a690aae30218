// SPDX-License-Identifier: MIT
// Templates and rows take quicker paths than single characters (runs of
// eight, numbers formatted in place, no checks in mid-line); from any
// column they must lay out as their characters do, one at a time. That
// yardstick is itself held to literal bytes by the Put tests.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace {

using console::Arg;
using console::Console;

// The template with each conversion replaced by its value's text.
std::string expanded(std::string_view format, const std::vector<Arg>& args) {
    std::string text;
    std::size_t used = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            text += format[i];
            continue;
        }
        const char conversion = format[++i];
        char buffer[text::kNumberText];
        if (conversion == '%') {
            text += '%';
        } else if (conversion == 'd') {
            text += text::format_d(args[used++].integer, buffer);
        } else {
            text += text::format_g(args[used++].real, buffer);
        }
    }
    return text;
}

Console after_column(int before) {
    Console con = console::in_memory("");
    console::put(con, std::string(static_cast<std::size_t>(before), '-'));
    return con;
}

void put_one_at_a_time(Console& con, std::string_view text) {
    for (const char ch : text) {
        console::put(con, std::string_view(&ch, 1));
    }
}

TEST(Layout, ATemplateLaysOutAsItsCharactersDo) {
    std::string mixed;
    for (int i = 0; i < 300; ++i) {
        mixed += i % 37 == 0   ? std::string("\t")
                 : i % 53 == 0 ? std::string("\n")
                 : i % 41 == 0 ? "%g"
                 : i % 29 == 0 ? "%d"
                               : std::string(1, static_cast<char>('a' + i % 26));
    }
    const std::vector<std::string> formats = {
        std::string(45, 'a') + "%d" + std::string(60, 'b'),
        mixed,
        "\nx[%d]=\t%g/%g=\t%g",
        "e%d%d=\t",
        "100%% of " + std::string(90, 'c') + "%%",
        std::string(70, 'd') + "%g%g%g" + std::string(20, 'e'),
        "a lone percent at the end %",
    };
    const float reals[] = {-1.23457e+38F, 0.5F, 1e-05F, -0.000123457F, 999999.5F};
    const int integers[] = {7, -2147483647 - 1, 123456, 0};
    for (const std::string& format : formats) {
        std::vector<Arg> args;
        std::size_t reals_used = 0;
        std::size_t integers_used = 0;
        for (std::size_t i = 0; i + 1 < format.size(); ++i) {
            if (format[i] == '%' && format[i + 1] == 'g') {
                args.emplace_back(reals[reals_used++ % std::size(reals)]);
            } else if (format[i] == '%' && format[i + 1] == 'd') {
                args.emplace_back(integers[integers_used++ % std::size(integers)]);
            }
            i += format[i] == '%' ? 1 : 0;
        }
        for (const int before : {0, 5, 63, 70, 72, 79}) {
            Console bulk = after_column(before);
            Console single = after_column(before);
            console::print_with(bulk, format, args.data(), args.size());
            put_one_at_a_time(single, expanded(format, args));
            EXPECT_EQ(console::output(bulk), console::output(single)) << before << " " << format;
            EXPECT_EQ(bulk.out.column, single.out.column) << before << " " << format;
        }
    }
}

std::vector<text::Text> texts_of(const std::vector<float>& values) {
    std::vector<text::Text> texts;
    for (const float v : values) {
        texts.emplace_back();
        text::format_text(v, texts.back());
    }
    return texts;
}

TEST(Layout, ARowLaysOutAsItsCharactersDo) {
    // A text of eight characters or more, next to short ones.
    constexpr float kLong = -12345678.0F;  // -1.23457e+07
    const std::vector<std::vector<float>> rows = {
        // Long texts: the fifth value starts at column 64 and its tab ends
        // the line.
        {-1.23457e+38F, -3.40282e+38F, -1.17549e-38F, -0.000123457F, -1.4013e-45F, -123456.0F, -1e+06F, -2.5F, 7.0F},
        {-1234.57F, -1234.57F, -1234.57F, -1234.57F, -1234.57F, -1234.57F, -1234.57F, -1234.57F, -1234.57F},
        {1.0F, 0.5F, 2.0F, -3.0F, 0.25F, 8.0F, 9.0F, 10.0F, 11.0F},
        {-6.539F, 48.942F, -9.92F, 4.88F, -6.67F, 0.32F, 4.03F, -3.84F, -6.89F},
        {},
        {1.0F, kLong, 2.0F, 3.0F, -4.5F, 6.0F, 7.0F, 8.0F, 9.0F},
        {kLong, 0.5F, kLong, 0.25F, kLong, -0.125F, kLong, 1e-05F, kLong},
        // The long text from column 64: its tab ends the line.
        {1.0F, 2.0F, 3.0F, 4.0F, 5.0F, 6.0F, 7.0F, 8.0F, kLong},
        // From column 56 to 72: the short text after it starts past 64.
        {1.0F, 2.0F, 3.0F, 4.0F, 5.0F, 6.0F, 7.0F, kLong, -9.5F},
        // Seven characters and eight.
        {-1234.5F, -1234.56F, -1234.5F, -1234.56F, -1234.5F, -1234.56F, -1234.5F, -1234.56F, -1234.5F},
        {INFINITY, -NAN, 0.0F, -0.0F, kLong, NAN, -INFINITY, 1e+06F, -1e-05F},
        // Longer than a line, short and long.
        {1.0F, 2.0F, 3.0F, 4.0F, 5.0F, 6.0F, 7.0F, 8.0F, 9.0F, 10.0F, 11.0F, 12.0F},
        {kLong, kLong, kLong, kLong, kLong, kLong, kLong, kLong, kLong, kLong, kLong},
    };
    for (const std::vector<float>& row : rows) {
        std::string text = "\n";
        char buffer[text::kNumberText];
        for (const float v : row) {
            text += text::format_g(v, buffer);
            text += '\t';
        }
        const std::vector<text::Text> texts = texts_of(row);
        for (const int before : {0, 40, 79}) {
            Console bulk = after_column(before);
            Console single = after_column(before);
            console::print_row(bulk, texts.data(), texts.data() + texts.size());
            put_one_at_a_time(single, text);
            EXPECT_EQ(console::output(bulk), console::output(single)) << before << text;
            EXPECT_EQ(bulk.out.column, single.out.column) << before << text;
        }
    }
}

TEST(Layout, ARowOfShortAndLongTexts) {
    // The short texts end at the next stop, the long one goes past it.
    const std::vector<text::Text> texts = texts_of({1.0F, -12345678.0F, 2.5F, -3.0F});
    Console con = console::in_memory("");
    console::print_row(con, texts.data(), texts.data() + texts.size());
    EXPECT_EQ(console::output(con), "\n1\t-1.23457e+07\t2.5\t-3\t");
    EXPECT_EQ(con.out.column, 40);
}

TEST(Layout, AValuesTextMadeBeforeIsWrittenAsTheValueIs) {
    const float values[] = {1.0F, -0.000123457F, -1.23457e+38F, 999999.5F, -0.0F, NAN, 123456.0F};
    for (const float v : values) {
        text::Text text;
        text::format_text(v, text);
        char buffer[text::kNumberText];
        EXPECT_EQ(text.view(), text::format_g(v, buffer));
        for (const int before : {0, 63, 70, 75, 79}) {
            Console made = after_column(before);
            Console formatted = after_column(before);
            console::printf(made, "x[%d]=\t%g/%g=", 7, text, text);
            console::printf(formatted, "x[%d]=\t%g/%g=", 7, v, v);
            EXPECT_EQ(console::output(made), console::output(formatted)) << before << " " << text.view();
            EXPECT_EQ(made.out.column, formatted.out.column) << before << " " << text.view();
        }
    }
}

TEST(Layout, AKeptTemplateIsWrittenAsPrintfWritesIt) {
    // One cache per template and values, from columns that repeat, change,
    // wrap the text, or give it more bytes than a cache keeps.
    constexpr int kLeast = -2147483647 - 1;
    struct Kept {
        console::CachedPrintf cache;
        std::string format;
        std::vector<int> values;
    };
    std::vector<Kept> kept = {
        {{}, "e%d%d=\t", {1, 2}},        {{}, "e%d=\t", {9}}, {{}, "ab\ncd\t", {}}, {{}, "%d%%\t%d", {kLeast, 5}},
        {{}, "%d %d", {kLeast, kLeast}},
    };
    const auto print = [](Console& con, Kept& k, bool through_cache) {
        const std::vector<Arg> args(k.values.begin(), k.values.end());
        if (through_cache) {
            console::print_and_cache(con, k.cache, k.format, args.data(), args.size());
        } else {
            console::print_with(con, k.format, args.data(), args.size());
        }
    };
    std::mt19937 random(7);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same columns every run
    const int columns[] = {0, 8, 72, 76, 79, 3, 64};
    Console with_cache = console::in_memory("");
    Console without = console::in_memory("");
    for (int round = 0; round < 400; ++round) {
        // Reach a column: a line end, then that many dashes.
        const int column = columns[random() % std::size(columns)];
        Kept& k = kept[random() % kept.size()];
        for (Console* con : {&with_cache, &without}) {
            console::put(*con, "\n");
            console::put(*con, std::string(static_cast<std::size_t>(column), '-'));
            print(*con, k, con == &with_cache);
        }
        ASSERT_EQ(console::output(with_cache), console::output(without)) << round;
        ASSERT_EQ(with_cache.out.column, without.out.column) << round;
    }
}

}  // namespace
