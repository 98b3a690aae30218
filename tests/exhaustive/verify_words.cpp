// SPDX-License-Identifier: MIT
// The exhaustive check of the short words: every word of one to seven
// bytes in fixed form (an optional '+' or '-', then digits with at most one
// point, at least one digit), read from one 8-byte load, against the word
// reader's value and the formatter's text: the same bits, and the word
// taken as its own text exactly when, less its fraction's trailing zeros
// and then a bare point, it is format_g's text of that value; that text
// then the one made.
// And the bytes a word of the form may not hold: every word of one to
// three bytes of any bytes, and every byte at each place of longer words,
// left to the reader exactly when it is not of the form.
// Prints what it checked and the first differences; exits 1 on any.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "exhaustive_check.h"
#include "text/numbers.h"
#include "text/short_words.h"
#include "text/words.h"

namespace {

// A shape of word: its sign, its length past the sign and where its point
// stands (none: -1), each with 10^digits words.
struct Shape {
    char sign;  // 0 for none
    int length;
    int point;
    std::uint64_t words;
    std::uint64_t first;  // the index of its first word among all
};

std::vector<Shape> shapes() {
    std::vector<Shape> all;
    std::uint64_t index = 0;
    for (const char sign : {'\0', '+', '-'}) {
        const int signs = sign == '\0' ? 0 : 1;
        for (int length = 1; length + signs <= static_cast<int>(text::kLongestShortWord); ++length) {
            for (int point = -1; point < length; ++point) {
                const int digits = length - (point >= 0 ? 1 : 0);
                if (digits == 0) {
                    continue;
                }
                std::uint64_t words = 1;
                for (int i = 0; i < digits; ++i) {
                    words *= 10;
                }
                all.push_back({sign, length, point, words, index});
                index += words;
            }
        }
    }
    return all;
}

std::string word_of(const Shape& shape, std::uint64_t number) {
    std::string digits(static_cast<std::size_t>(shape.length - (shape.point >= 0 ? 1 : 0)), '0');
    for (auto i = digits.size(); i-- > 0; number /= 10) {
        digits[i] = static_cast<char>('0' + number % 10);
    }
    if (shape.point >= 0) {
        digits.insert(static_cast<std::size_t>(shape.point), 1, '.');
    }
    return shape.sign == '\0' ? digits : shape.sign + digits;
}

// The word without the trailing zeros of its fraction, then without a
// point left last: "-1.50" "-1.5", "10.00" "10", "5." "5", "100" "100".
std::string trimmed_of(const std::string& word) {
    if (word.find('.') == std::string::npos) {
        return word;
    }
    std::string trimmed = word.substr(0, word.find_last_not_of('0') + 1);
    if (trimmed.back() == '.') {
        trimmed.pop_back();
    }
    return trimmed;
}

struct Tally {
    std::uint64_t words = 0;
    std::uint64_t own = 0;
    std::uint64_t differences = 0;

    Tally& operator+=(const Tally& other) {
        words += other.words;
        own += other.own;
        differences += other.differences;
        return *this;
    }
};

void one(const std::string& word, std::uint64_t number, Tally& tally, exhaustive_check::Shown& shown) {
    // The word as it stands in the input: a separator after it, and then
    // bytes of another word, which the load takes in too and must ignore.
    std::array<char, 16> input{};
    input.fill(static_cast<char>('0' + number % 10));
    std::memcpy(input.data(), word.data(), word.size());
    input[word.size()] = number % 3 == 0 ? '\n' : ' ';

    float want = 0.0F;
    const bool number_word = text::read_real(word, want);
    char want_text[text::kNumberText];
    const std::string_view want_view = text::format_g(want, want_text);
    const bool want_own = want_view == trimmed_of(word);

    float got = -1.0F;
    text::Text text;
    text.chars.fill('#');
    const text::Short got_kind = text::read_short(text::load_eight(input.data()), word.size(), got, text);
    std::uint32_t want_bits = 0;
    std::uint32_t got_bits = 0;
    std::memcpy(&want_bits, &want, sizeof want);
    std::memcpy(&got_bits, &got, sizeof got);

    ++tally.words;
    tally.own += want_own ? 1 : 0;
    std::string wrong;
    if (!number_word) {
        wrong = "the word reader takes it for no number";
    } else if (got_kind == text::Short::other) {
        wrong = "not read";
    } else if (got_bits != want_bits) {
        wrong = "another value";
    } else if ((got_kind == text::Short::own_text) != want_own) {
        wrong = want_own ? "not taken as its own text" : "taken as its own text";
    } else if (want_own && (text.view() != want_view || text.chars[want_view.size()] != '\t')) {
        wrong = "its text is not the formatter's and a tab";
    }
    if (wrong.empty()) {
        return;
    }
    ++tally.differences;
    shown.add([&] {
        char line[160];
        (void)std::snprintf(line, sizeof line, "\"%s\": %s (reader %a \"%.*s\", short %a)", word.c_str(), wrong.c_str(),
                            static_cast<double>(want), static_cast<int>(want_view.size()), want_view.data(),
                            static_cast<double>(got));
        return std::string(line);
    });
}

// Whether the word is of the fixed form, byte by byte.
bool fixed_form(std::string_view word) {
    if (word.empty() || word.size() > text::kLongestShortWord) {
        return false;
    }
    int digits = 0;
    int points = 0;
    for (std::size_t i = word[0] == '+' || word[0] == '-' ? 1 : 0; i < word.size(); ++i) {
        if (word[i] >= '0' && word[i] <= '9') {
            ++digits;
        } else if (word[i] == '.') {
            ++points;
        } else {
            return false;
        }
    }
    return digits > 0 && points <= 1;
}

// The words of any bytes: all of one to three bytes, then each of kBases
// with each byte value at each place.
constexpr std::uint64_t kUpToThree = 256 + 256 * 256 + 256 * 256 * 256;
constexpr std::array<std::string_view, 8> kBases = {"1234",   "-12.34",  "0.00105", "-.987",
                                                    "+45678", "9876.50", "123456.", "-1"};
constexpr std::uint64_t kOthers = kUpToThree + kBases.size() * text::kLongestShortWord * 256;

std::string any_word(std::uint64_t index) {
    if (index >= kUpToThree) {
        const std::uint64_t rest = index - kUpToThree;
        std::string word(kBases[rest / (text::kLongestShortWord * 256)]);
        const std::size_t place = rest / 256 % text::kLongestShortWord;
        if (place < word.size()) {
            word[place] = static_cast<char>(rest % 256);
        }
        return word;
    }
    std::size_t size = 1;
    for (std::uint64_t words = 256; index >= words; words *= 256) {
        index -= words;
        ++size;
    }
    std::string word(size, '\0');
    for (char& ch : word) {
        ch = static_cast<char>(index % 256);
        index /= 256;
    }
    return word;
}

void one_of_any(const std::string& word, Tally& tally, exhaustive_check::Shown& shown) {
    std::array<char, 16> input{};
    input.fill('5');
    std::memcpy(input.data(), word.data(), word.size());
    input[word.size()] = ' ';
    float got = 0.0F;
    text::Text text;
    const text::Short kind = text::read_short(text::load_eight(input.data()), word.size(), got, text);
    float want = 0.0F;
    const bool number_word = text::read_real(word, want);
    std::uint32_t want_bits = 0;
    std::uint32_t got_bits = 0;
    std::memcpy(&want_bits, &want, sizeof want);
    std::memcpy(&got_bits, &got, sizeof got);

    ++tally.words;
    const char* wrong = nullptr;
    if (fixed_form(word) != (kind != text::Short::other)) {
        wrong = fixed_form(word) ? "not read" : "read, though not of the form";
    } else if (kind != text::Short::other && (!number_word || got_bits != want_bits)) {
        wrong = "another value";
    }
    if (wrong == nullptr) {
        return;
    }
    ++tally.differences;
    shown.add([&] {
        std::string line = "\"";
        for (const char ch : word) {
            char hex[8];
            (void)std::snprintf(hex, sizeof hex, ch >= ' ' && ch < 127 ? "%c" : "\\x%02x",
                                static_cast<unsigned char>(ch));
            line += hex;
        }
        return line + "\": " + wrong;
    });
}

}  // namespace

int main() {
    const std::vector<Shape> all = shapes();
    const std::uint64_t cases = all.back().first + all.back().words;
    Tally total;
    exhaustive_check::Shown shown;
    const exhaustive_check::Run run =
        exhaustive_check::on_all_cores(cases, total, [&](std::uint64_t first, std::uint64_t end, Tally& tally) {
            std::size_t s = 0;
            while (all[s].first + all[s].words <= first) {
                ++s;
            }
            for (std::uint64_t index = first; index < end; ++index) {
                if (index == all[s].first + all[s].words) {
                    ++s;
                }
                const std::uint64_t number = index - all[s].first;
                one(word_of(all[s], number), number, tally, shown);
            }
        });
    Tally others;
    const exhaustive_check::Run others_run =
        exhaustive_check::on_all_cores(kOthers, others, [&](std::uint64_t first, std::uint64_t end, Tally& tally) {
            for (std::uint64_t index = first; index < end; ++index) {
                one_of_any(any_word(index), tally, shown);
            }
        });
    shown.print();
    std::printf("checked %llu words of any bytes in %.1f s: %llu differences\n",
                static_cast<unsigned long long>(others.words), others_run.seconds,
                static_cast<unsigned long long>(others.differences));
    std::printf(
        "checked %llu words of 1 to %zu bytes in fixed form (%llu their own text) on %u threads in %.1f s: "
        "%llu differences\n",
        static_cast<unsigned long long>(total.words), text::kLongestShortWord,
        static_cast<unsigned long long>(total.own), run.threads, run.seconds,
        static_cast<unsigned long long>(total.differences));
    return total.differences == 0 && total.words == cases && others.differences == 0 && others.words == kOthers ? 0 : 1;
}
