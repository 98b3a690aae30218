// SPDX-License-Identifier: MIT
#include <windows.h>

#include <algorithm>
#include <array>

#include "console/widths.h"

// Windows has no wcwidth. Its character types (GetStringTypeW) tell which
// characters are assigned, the controls and the nonspacing marks; they do
// not tell the East Asian wide characters (Hangul and most CJK symbols
// have no mark of it, and curly quotes are "full-width"), which come from
// a table of Unicode's own. tests/wine/widths_test.cpp holds the two
// sides against each other over the first plane.
namespace console {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Unicode's East Asian Wide and Full-width characters (EastAsianWidth.txt,
// W and F, the emoji shown wide among them), as wcwidth of Debian 12's C
// library (Unicode 14) gives them two columns.
constexpr std::array<Range, 126> kWide{
    {{0x1100, 0x115f},   {0x231a, 0x231b},   {0x2329, 0x232a},   {0x23e9, 0x23ec},   {0x23f0, 0x23f0},
     {0x23f3, 0x23f3},   {0x25fd, 0x25fe},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267f, 0x267f},
     {0x2693, 0x2693},   {0x26a1, 0x26a1},   {0x26aa, 0x26ab},   {0x26bd, 0x26be},   {0x26c4, 0x26c5},
     {0x26ce, 0x26ce},   {0x26d4, 0x26d4},   {0x26ea, 0x26ea},   {0x26f2, 0x26f3},   {0x26f5, 0x26f5},
     {0x26fa, 0x26fa},   {0x26fd, 0x26fd},   {0x2705, 0x2705},   {0x270a, 0x270b},   {0x2728, 0x2728},
     {0x274c, 0x274c},   {0x274e, 0x274e},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
     {0x27b0, 0x27b0},   {0x27bf, 0x27bf},   {0x2b1b, 0x2b1c},   {0x2b50, 0x2b50},   {0x2b55, 0x2b55},
     {0x2e80, 0x2e99},   {0x2e9b, 0x2ef3},   {0x2f00, 0x2fd5},   {0x2ff0, 0x2ffb},   {0x3000, 0x3029},
     {0x302e, 0x303e},   {0x3041, 0x3096},   {0x309b, 0x30ff},   {0x3105, 0x312f},   {0x3131, 0x318e},
     {0x3190, 0x31e3},   {0x31f0, 0x321e},   {0x3220, 0xa48c},   {0xa490, 0xa4c6},   {0xa960, 0xa97c},
     {0xac00, 0xd7a3},   {0xf900, 0xfa6d},   {0xfa70, 0xfad9},   {0xfe10, 0xfe19},   {0xfe30, 0xfe52},
     {0xfe54, 0xfe66},   {0xfe68, 0xfe6b},   {0xff01, 0xff60},   {0xffe0, 0xffe6},   {0x16fe0, 0x16fe3},
     {0x16ff0, 0x16ff1}, {0x17000, 0x187f7}, {0x18800, 0x18cd5}, {0x18d00, 0x18d08}, {0x1aff0, 0x1aff3},
     {0x1aff5, 0x1affb}, {0x1affd, 0x1affe}, {0x1b000, 0x1b122}, {0x1b150, 0x1b152}, {0x1b164, 0x1b167},
     {0x1b170, 0x1b2fb}, {0x1f004, 0x1f004}, {0x1f0cf, 0x1f0cf}, {0x1f18e, 0x1f18e}, {0x1f191, 0x1f19a},
     {0x1f200, 0x1f202}, {0x1f210, 0x1f23b}, {0x1f240, 0x1f248}, {0x1f250, 0x1f251}, {0x1f260, 0x1f265},
     {0x1f300, 0x1f320}, {0x1f32d, 0x1f335}, {0x1f337, 0x1f37c}, {0x1f37e, 0x1f393}, {0x1f3a0, 0x1f3ca},
     {0x1f3cf, 0x1f3d3}, {0x1f3e0, 0x1f3f0}, {0x1f3f4, 0x1f3f4}, {0x1f3f8, 0x1f43e}, {0x1f440, 0x1f440},
     {0x1f442, 0x1f4fc}, {0x1f4ff, 0x1f53d}, {0x1f54b, 0x1f54e}, {0x1f550, 0x1f567}, {0x1f57a, 0x1f57a},
     {0x1f595, 0x1f596}, {0x1f5a4, 0x1f5a4}, {0x1f5fb, 0x1f64f}, {0x1f680, 0x1f6c5}, {0x1f6cc, 0x1f6cc},
     {0x1f6d0, 0x1f6d2}, {0x1f6d5, 0x1f6d7}, {0x1f6dd, 0x1f6df}, {0x1f6eb, 0x1f6ec}, {0x1f6f4, 0x1f6fc},
     {0x1f7e0, 0x1f7eb}, {0x1f7f0, 0x1f7f0}, {0x1f90c, 0x1f93a}, {0x1f93c, 0x1f945}, {0x1f947, 0x1f9ff},
     {0x1fa70, 0x1fa74}, {0x1fa78, 0x1fa7c}, {0x1fa80, 0x1fa86}, {0x1fa90, 0x1faac}, {0x1fab0, 0x1faba},
     {0x1fac0, 0x1fac5}, {0x1fad0, 0x1fad9}, {0x1fae0, 0x1fae7}, {0x1faf0, 0x1faf6}, {0x20000, 0x2a6df},
     {0x2a700, 0x2b738}, {0x2b740, 0x2b81d}, {0x2b820, 0x2cea1}, {0x2ceb0, 0x2ebe0}, {0x2f800, 0x2fa1d},
     {0x30000, 0x3134a}

    }};

// The Hangul vowels and final consonants that join a leading consonant
// into one syllable; Windows' types call them letters.
constexpr std::array<Range, 2> kJoiningJamo{{{0x1160, 0x11ff}, {0xd7b0, 0xd7ff}}};

// Each range after the one before, as the search needs.
template <std::size_t Size>
constexpr bool in_order(const std::array<Range, Size>& ranges) {
    for (std::size_t i = 0; i < Size; ++i) {
        if (ranges[i].first > ranges[i].last || (i > 0 && ranges[i - 1].last >= ranges[i].first)) {
            return false;
        }
    }
    return true;
}
static_assert(in_order(kWide) && in_order(kJoiningJamo));

template <std::size_t Size>
bool is_in(const std::array<Range, Size>& ranges, char32_t code) {
    const auto* const after =
        std::upper_bound(ranges.begin(), ranges.end(), code, [](char32_t c, const Range& r) { return c < r.first; });
    return after != ranges.begin() && code <= (after - 1)->last;
}

// The code point of one UTF-16 character, one unit or a surrogate pair.
constexpr char32_t code_of(const std::array<wchar_t, 2>& units, int count) {
    const auto first = static_cast<char32_t>(units[0]);
    if (count == 1) {
        return first;
    }
    return 0x10000 + ((first - 0xd800) << 10) + (static_cast<char32_t>(units[1]) - 0xdc00);
}

}  // namespace

int character_width(std::string_view character) {
    if (character.size() == 1) {
        const auto code = static_cast<unsigned char>(character.front());
        return code >= 0x20 && code < 0x7f ? 1 : -1;
    }
    std::array<wchar_t, 2> units{};
    const int count = character.empty() ? 0
                                        : MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, character.data(),
                                                              static_cast<int>(character.size()), units.data(), 2);
    if (count <= 0) {
        return -1;  // bytes that are no character, or more than one
    }
    const char32_t code = code_of(units, count);
    if (count == 2) {
        // Beyond the first plane Windows has a type for neither half.
        return is_in(kWide, code) ? 2 : 1;
    }
    WORD kind = 0;
    WORD script = 0;
    if (GetStringTypeW(CT_CTYPE1, units.data(), 1, &kind) == 0 || (kind & C1_DEFINED) == 0) {
        return -1;  // not assigned
    }
    if ((kind & C1_CNTRL) != 0) {
        // Past the C0 and C1 controls Windows calls the format characters
        // controls too (zero-width space and joiner, the marks of writing
        // direction): they show nothing, as a mark.
        return code < 0xa0 ? -1 : 0;
    }
    if (is_in(kWide, code)) {
        return 2;
    }
    // A letter with its accent in one character (é, ü) is nonspacing and
    // diacritic too, as it decomposes to its letter and a mark; only a mark
    // itself is nonspacing without being a letter.
    const bool mark = GetStringTypeW(CT_CTYPE3, units.data(), 1, &script) != 0 && (script & C3_NONSPACING) != 0 &&
                      (script & C3_ALPHA) == 0;
    return mark || is_in(kJoiningJamo, code) ? 0 : 1;
}

}  // namespace console
