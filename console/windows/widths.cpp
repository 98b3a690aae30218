// SPDX-License-Identifier: MIT
#include <windows.h>

#include <array>

#include "console/widths.h"

namespace console {

// Windows has no wcwidth: the character types of its own character data
// tell a combining mark (no columns) and the East Asian ideographs, kana
// and full-width forms (two); a control character has none to show.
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
    WORD kind = 0;
    WORD script = 0;
    if (GetStringTypeW(CT_CTYPE1, units.data(), 1, &kind) != 0 && (kind & C1_CNTRL) != 0) {
        return -1;
    }
    if (GetStringTypeW(CT_CTYPE3, units.data(), 1, &script) == 0) {
        return 1;
    }
    if ((script & C3_NONSPACING) != 0) {
        return 0;
    }
    const bool wide_kana = (script & (C3_KATAKANA | C3_HIRAGANA)) != 0 && (script & C3_HALFWIDTH) == 0;
    return (script & (C3_IDEOGRAPH | C3_FULLWIDTH)) != 0 || wide_kana ? 2 : 1;
}

}  // namespace console
