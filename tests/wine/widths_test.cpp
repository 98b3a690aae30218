// SPDX-License-Identifier: MIT
// The Windows side's widths of characters (console/windows/widths.cpp, run
// under Wine as widths.exe) against wcwidth, which the POSIX side uses:
// every class of character the Windows side tells apart, then every code
// point of the first plane, the same but where a difference is named.

#include <gtest/gtest.h>

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "process.h"

namespace {

// The C library's width, in its built-in UTF-8 locale, as the POSIX side
// asks it.
int wcwidth_of(char32_t code) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    const locale_t before = uselocale(utf8);
    const int width = wcwidth(static_cast<wchar_t>(code));
    uselocale(before);
    return width;
}

// What widths.exe gives for the code points.
std::map<char32_t, int> windows_widths(const std::vector<char32_t>& codes) {
    std::string input;
    for (const char32_t code : codes) {
        char hex[16];
        (void)std::snprintf(hex, sizeof hex, "%x\n", static_cast<unsigned>(code));
        input += hex;
    }
    const process::Result run = process::run_piped(WIDTHS, input);
    std::map<char32_t, int> widths;
    if (run.status != 0) {
        return widths;
    }
    const char* at = run.output.c_str();
    while (*at != '\0') {
        char* end = nullptr;
        const auto code = static_cast<char32_t>(std::strtoul(at, &end, 16));
        const long width = std::strtol(end, &end, 10);
        if (end == at || *end != '\n') {
            break;
        }
        widths[code] = static_cast<int>(width);
        at = end + 1;
    }
    return widths;
}

struct Case {
    const char* what;
    char32_t code;
    int width;  // on both sides
};

// One or a few of each class.
constexpr Case kClasses[] = {
    {"a letter without a mark (sharp s)", 0xdf, 1},
    {"a letter with its accent in one character (e acute)", 0xe9, 1},
    {"u diaeresis", 0xfc, 1},
    {"a grave", 0xe0, 1},
    {"y diaeresis", 0xff, 1},
    {"capital E acute", 0xc9, 1},
    {"Greek alpha with tonos", 0x3ac, 1},
    {"Vietnamese e with circumflex and dot below", 0x1ec7, 1},
    {"Cyrillic letter", 0x416, 1},
    {"Hebrew letter", 0x5d0, 1},
    {"the euro sign", 0x20ac, 1},
    {"a curly apostrophe (Windows calls it full-width)", 0x2019, 1},
    {"a no-break space", 0xa0, 1},
    {"a combining acute", 0x301, 0},
    {"a combining diaeresis", 0x308, 0},
    {"a Hebrew point", 0x5b4, 0},
    {"a Devanagari vowel sign that does not space", 0x941, 0},
    {"an enclosing circle", 0x20dd, 0},
    {"a combining kana voiced mark", 0x3099, 0},
    {"a Devanagari vowel sign that spaces", 0x93f, 1},
    {"a CJK ideograph", 0x4e2d, 2},
    {"a Hangul syllable", 0xd55c, 2},
    {"a Hangul leading consonant", 0x1100, 2},
    {"a Hangul vowel that joins it", 0x1161, 0},
    {"hiragana", 0x3042, 2},
    {"katakana", 0x30a2, 2},
    {"half-width katakana", 0xff71, 1},
    {"a full-width Latin letter", 0xff21, 2},
    {"the ideographic space", 0x3000, 2},
    {"a CJK bracket", 0x3008, 2},
    {"Bopomofo", 0x3105, 2},
    {"Yi", 0xa000, 2},
    {"an emoji of the first plane (watch)", 0x231a, 2},
    {"a C1 control", 0x85, -1},
    {"the last C1 control", 0x9f, -1},
    {"a zero-width space", 0x200b, 0},
    {"a zero-width joiner", 0x200d, 0},
    {"the byte-order mark", 0xfeff, 0},
    {"not assigned", 0x378, -1},
    {"a noncharacter", 0xffff, -1},
    {"an emoji beyond the first plane", 0x1f600, 2},
    {"a CJK ideograph beyond the first plane", 0x20000, 2},
    {"a letter beyond the first plane (Gothic)", 0x10330, 1},
};

TEST(WindowsWidths, EveryClassAsWcwidthHasIt) {
    std::vector<char32_t> codes;
    std::transform(std::begin(kClasses), std::end(kClasses), std::back_inserter(codes),
                   [](const Case& c) { return c.code; });
    const std::map<char32_t, int> windows = windows_widths(codes);
    ASSERT_EQ(windows.size(), codes.size()) << "widths.exe did not answer for every code point";
    for (const Case& c : kClasses) {
        EXPECT_EQ(windows.at(c.code), c.width) << "Windows, " << c.what;
        EXPECT_EQ(wcwidth_of(c.code), c.width) << "wcwidth, " << c.what;
    }
}

// Where the two sides must differ, and why.
struct Difference {
    const char* why;
    char32_t first;
    char32_t last;
    int windows;
    int posix;
};

constexpr Difference kDifferences[] = {
    // Windows' types call every format character a control and tell none
    // of those that show (a soft hyphen, the Arabic number signs) from the
    // ones that do not.
    {"soft hyphen", 0xad, 0xad, 0, 1},
    {"Arabic number signs", 0x600, 0x605, 0, 1},
    {"Arabic end of ayah", 0x6dd, 0x6dd, 0, 1},
    {"Syriac abbreviation mark", 0x70f, 0x70f, 0, 1},
    {"Arabic pound and piastre marks", 0x890, 0x891, 0, 1},
    {"Arabic disputed end of ayah", 0x8e2, 0x8e2, 0, 1},
    // Windows' character data calls these nonspacing; Unicode spacing
    // marks or a symbol, to the C library.
    {"Arabic start of rub el hizb", 0x6de, 0x6de, 0, 1},
    {"Kannada vowel signs", 0xcc0, 0xcc0, 0, 1},
    {"Kannada vowel signs", 0xcc7, 0xcc8, 0, 1},
    {"Kannada vowel signs", 0xcca, 0xccb, 0, 1},
    {"Limbu subjoined letters", 0x1929, 0x192b, 0, 1},
    {"Balinese vowel signs", 0x1b3b, 0x1b3b, 0, 1},
    {"Balinese vowel signs", 0x1b3d, 0x1b3d, 0, 1},
    {"Balinese vowel signs", 0x1b43, 0x1b43, 0, 1},
    // Assigned in Unicode 15, which Wine's data has and the C library's not.
    {"Kannada sign combining anusvara above right", 0xcf3, 0xcf3, 1, -1},
    {"Lao yamakkan", 0xece, 0xece, 0, -1},
    // Line ends to the C library, blanks to Windows.
    {"line and paragraph separators", 0x2028, 0x2029, 1, -1},
};

const Difference* difference_of(char32_t code) {
    const auto* const found = std::find_if(std::begin(kDifferences), std::end(kDifferences),
                                           [code](const Difference& d) { return code >= d.first && code <= d.last; });
    return found == std::end(kDifferences) ? nullptr : found;
}

TEST(WindowsWidths, TheFirstPlaneAsWcwidthHasItButWhereADifferenceIsNamed) {
    std::vector<char32_t> codes;  // past ASCII, but for the surrogates, which UTF-8 cannot hold
    for (char32_t code = 0x80; code < 0x10000; ++code) {
        if (code < 0xd800 || code > 0xdfff) {
            codes.push_back(code);
        }
    }
    const std::map<char32_t, int> windows = windows_widths(codes);
    ASSERT_EQ(windows.size(), codes.size()) << "widths.exe did not answer for every code point";
    std::string wrong;  // the first few code points that are not as expected
    int wrong_count = 0;
    for (const auto& [code, width] : windows) {
        const Difference* const difference = difference_of(code);
        const int posix = wcwidth_of(code);
        const bool as_expected =
            difference == nullptr ? width == posix : width == difference->windows && posix == difference->posix;
        if (!as_expected && ++wrong_count <= 20) {
            char line[160];
            (void)std::snprintf(line, sizeof line, "U+%04X: Windows %d, wcwidth %d%s%s\n", static_cast<unsigned>(code),
                                width, posix, difference != nullptr ? ", named: " : "",
                                difference != nullptr ? difference->why : "");
            wrong += line;
        }
    }
    EXPECT_EQ(wrong_count, 0) << wrong;
}

}  // namespace
