// SPDX-License-Identifier: MIT
// Templates and rows take quicker paths than single characters (runs of
// eight, numbers formatted in place, no checks in mid-line); from any
// column they must lay out as their characters do, one at a time. That
// yardstick is itself held to literal bytes by the Put tests.

#include <gtest/gtest.h>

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
        // A '%' that is the last character has no conversion after it, so it is copied as it is;
        // this test must come before the ++i below reads one character further.
        if (format[i] != '%' || i + 1 == format.size()) {
            text += format[i];
            continue;
        }
        const char conversion = format[++i];
        char buffer[console::kNumberText];
        if (conversion == '%') {
            text += '%';
        } else if (conversion == 'd') {
            // Conversions take their values in order and "%%" takes none, so args must hold one
            // entry for each "%d" or "%g"; used is not checked against its size.
            text += console::format_d(args[used++].integer, buffer);
        } else {
            text += console::format_g(args[used++].real, buffer);
        }
    }
    return text;
}

Console after_column(int before) {
    Console con = console::in_memory("");
    // The dashes stay in the output. Two consoles made with the same count therefore start equal,
    // and the tests can compare their whole outputs.
    console::put(con, std::string(static_cast<std::size_t>(before), '-'));
    return con;
}

void put_one_at_a_time(Console& con, std::string_view text) {
    // Each view holds a single character, so put never gets a run it could handle in bulk.
    for (const char ch : text) {
        console::put(con, std::string_view(&ch, 1));
    }
}

TEST(Layout, ATemplateLaysOutAsItsCharactersDo) {
    std::string mixed;
    for (int i = 0; i < 300; ++i) {
        // The first matching rule wins: i = 0 divides by every number and gives a tab, 29 gives
        // "%d", 41 "%g", 53 a newline, 74 a tab again, and i = 1 the letter 'b'.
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
    // The smallest int is written as a subtraction because 2147483648 alone does not fit an int.
    const int integers[] = {7, -2147483647 - 1, 123456, 0};
    for (const std::string& format : formats) {
        std::vector<Arg> args;
        std::size_t reals_used = 0;
        std::size_t integers_used = 0;
        // Builds the arguments that both expanded and print_with will consume. The scan stops
        // before the last character, since a '%' there takes no value.
        for (std::size_t i = 0; i + 1 < format.size(); ++i) {
            if (format[i] == '%' && format[i + 1] == 'g') {
                // The values are reused in a circle: mixed has seven "%g" for five reals, so its
                // sixth takes the first real again.
                args.emplace_back(reals[reals_used++ % std::size(reals)]);
            } else if (format[i] == '%' && format[i + 1] == 'd') {
                args.emplace_back(integers[integers_used++ % std::size(integers)]);
            }
            // Steps over the character after a '%', so that the second half of "%%" is not taken
            // for the start of a conversion.
            i += format[i] == '%' ? 1 : 0;
        }
        for (const int before : {0, 5, 63, 70, 72, 79}) {
            // Both consoles are made anew for each column, as output and column carry over from
            // one print to the next.
            Console bulk = after_column(before);
            Console single = after_column(before);
            console::print_with(bulk, format, args.data(), args.size());
            put_one_at_a_time(single, expanded(format, args));
            EXPECT_EQ(console::output(bulk), console::output(single)) << before << " " << format;
            // The column is compared too: a wrong count need not show in this text, only in where
            // a later tab or wrap falls.
            EXPECT_EQ(bulk.out.column, single.out.column) << before << " " << format;
        }
    }
}

TEST(Layout, ARowLaysOutAsItsCharactersDo) {
    const std::vector<std::vector<float>> rows = {
        // Long texts: the fifth value starts at column 64 and its tab ends
        // the line.
        {-1.23457e+38F, -3.40282e+38F, -1.17549e-38F, -0.000123457F, -1.4013e-45F, -123456.0F, -1e+06F, -2.5F, 7.0F},
        {-1234.57F, -1234.57F, -1234.57F, -1234.57F, -1234.57F, -1234.57F, -1234.57F, -1234.57F, -1234.57F},
        {1.0F, 0.5F, 2.0F, -3.0F, 0.25F, 8.0F, 9.0F, 10.0F, 11.0F},
        {-6.539F, 48.942F, -9.92F, 4.88F, -6.67F, 0.32F, 4.03F, -3.84F, -6.89F},
        {},
    };
    for (const std::vector<float>& row : rows) {
        // A row is a newline, then each value with a tab after it, the last one included; the
        // empty row is the newline alone.
        std::string text = "\n";
        char buffer[console::kNumberText];
        for (const float v : row) {
            text += console::format_g(v, buffer);
            text += '\t';
        }
        for (const int before : {0, 40, 79}) {
            Console bulk = after_column(before);
            Console single = after_column(before);
            console::print_row(bulk, row.data(), row.data() + row.size());
            put_one_at_a_time(single, text);
            EXPECT_EQ(console::output(bulk), console::output(single)) << before;
            EXPECT_EQ(bulk.out.column, single.out.column) << before;
        }
    }
}

}  // namespace
