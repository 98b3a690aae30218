// SPDX-License-Identifier: MIT
#include <locale.h>
#include <wchar.h>

#include "console/widths.h"

namespace console {

namespace {

// The C library's built-in UTF-8 locale, named here so that no setting of
// the environment is read; the program's own locale stays as it is.
locale_t utf8_locale() {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return utf8;
}

}  // namespace

int character_width(std::string_view character) {
    if (character.size() == 1) {
        const auto code = static_cast<unsigned char>(character.front());
        return code >= 0x20 && code < 0x7f ? 1 : -1;
    }
    const locale_t utf8 = utf8_locale();
    if (character.empty() || utf8 == static_cast<locale_t>(nullptr)) {
        return -1;  // without the locale no character beyond ASCII is known
    }
    const locale_t before = uselocale(utf8);
    mbstate_t state{};
    wchar_t code = 0;
    const std::size_t used = mbrtowc(&code, character.data(), character.size(), &state);
    const int width = used == character.size() ? wcwidth(code) : -1;
    uselocale(before);
    return width;
}

}  // namespace console
