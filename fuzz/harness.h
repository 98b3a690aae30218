// SPDX-License-Identifier: MIT
#pragma once

// What every fuzz target of the dialogue runs and checks: the whole
// dialogue over an input held in memory, then what must hold after any
// input. Kept out of the coverage the fuzzer follows (coverage_ignore.txt):
// only the program's own branches should steer it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "dialogue/dialogue.h"
#include "text_checks.h"

namespace harness {

inline void check(bool holds, const char* what) {
    if (!holds) {
        (void)std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

using checks::ends_with;

// An element prompt: e, one or two index digits, '='.
inline bool ends_with_element_prompt(std::string_view text) {
    if (!ends_with(text, "=")) {
        return false;
    }
    text.remove_suffix(1);
    std::size_t digits = 0;
    while (!text.empty() && text.back() >= '1' && text.back() <= '9') {
        text.remove_suffix(1);
        ++digits;
    }
    return (digits == 1 || digits == 2) && ends_with(text, "e");
}

// Whether the output names an element or a matrix beyond order 9: every
// e<digits>= must be e<i>= or e<i><j>=, every A[<digits>] A[<k>], with
// indices 1 to 9. A plain loop: a search through memcmp would be traced by
// the fuzzer at every candidate and cost more than the run.
inline bool index_beyond_nine(std::string_view out, char lead, char close, std::ptrdiff_t most) {
    const char* const end = out.data() + out.size();
    for (const char* at = out.data();; ++at) {
        at = static_cast<const char*>(std::memchr(at, lead, static_cast<std::size_t>(end - at)));
        if (at == nullptr) {
            return false;
        }
        const char* digit = at + 1;
        bool zero = false;
        while (digit != end && *digit >= '0' && *digit <= '9') {
            zero = zero || *digit == '0';
            ++digit;
        }
        const std::ptrdiff_t digits = digit - at - 1;
        if (digits > 0 && digit != end && *digit == close && (digits > most || zero)) {
            return true;
        }
    }
}

inline bool names_index_beyond_nine(std::string_view out) {
    return index_beyond_nine(out, 'e', '=', 2) || index_beyond_nine(out, '[', ']', 1);
}

inline std::size_t longest_line(std::string_view input) {
    std::size_t longest = 0;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::size_t length = end == std::string_view::npos ? input.size() : end + 1;
        longest = length > longest ? length : longest;
        input.remove_prefix(length);
    }
    return longest;
}

// The longest run of bytes between the blanks, tabs, line ends, vertical
// tabs, form feeds and carriage returns that separate words.
inline std::size_t longest_word(std::string_view input) {
    std::size_t longest = 0;
    std::size_t length = 0;
    for (const char ch : input) {
        const bool separator = ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
        length = separator ? 0 : length + 1;
        longest = length > longest ? length : longest;
    }
    return longest;
}

// Room a string took to hold `most` bytes at its largest: it grows by
// doubling, from its own small buffer.
constexpr std::size_t room_for(std::size_t most) { return 2 * most + 32; }

// What the reader holds is bounded whatever the input: the word that runs
// past the bytes at hand, at most the longest word and the longest word
// read whole, and the rest of a line kept through a menu key, at most that
// line and that limit with its line end. The strings keep the room of
// their largest size, so their capacity tells the peak.
inline void check_reader_memory(const console::Input& in, std::string_view input) {
    const std::size_t word = std::min(longest_word(input), console::kLongestWord);
    const std::size_t line = std::min(longest_line(input), console::kLongestWord + 2);
    check(in.pipe.word_capacity() <= room_for(word), "the word held is bounded by the longest word and the limit");
    check(in.line.capacity() <= room_for(line), "the rest of a line held is bounded by its line and the limit");
}

// Runs the dialogue over `input` and checks what holds after any input: exit
// status 0, the output ends at a prompt with the end-of-input line end, no
// element or matrix beyond order 9, and the reader's memory bounded
// (check_reader_memory). `look` then sees the whole output.
template <class Look>
void run_and_check(std::string_view input, Look look) {
    console::Console con = console::in_memory(input);
    // The output buffer's memory is the harness's, kept from run to run:
    // fresh memory every run costs more than the run itself under ASan.
    static console::OutputBuffer output_memory;
    output_memory.clear();
    std::swap(con.out.buffer, output_memory);
    struct GiveBack {
        console::Console& con;
        ~GiveBack() { std::swap(con.out.buffer, output_memory); }
    } give_back{con};
    check(dialogue::run(con) == 0, "exit status 0 at the end of input");

    const std::string_view whole = console::output(con);
    std::string_view out = whole;
    check(ends_with(out, "\n"), "the output ends with a line end");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\t')) {
        out.remove_suffix(1);
    }
    check(ends_with(out, "Input the system's dimension:") || ends_with(out, "Input your choice here:") ||
              ends_with_element_prompt(out),
          "the output stops at a prompt");
    check(!names_index_beyond_nine(out), "no element beyond order 9");
    check_reader_memory(con.in, input);
    look(whole);
}

// How the passes of a run ended, by order: the order's verdicts seen.
struct Reached {
    enum Verdict { answer, no_root, many_root, kVerdicts };
    std::array<std::array<long, kVerdicts>, 10> passes{};  // [order][verdict]
    long sessions = 0;

    void print(std::FILE* to) const {
        int largest = 9;
        while (largest >= 0 && passes[static_cast<std::size_t>(largest)] == std::array<long, kVerdicts>{}) {
            --largest;
        }
        (void)std::fprintf(to, "orders: %ld sessions, largest order solved %d\n", sessions, largest);
        for (int n = 0; n <= 9; ++n) {
            const auto& p = passes[static_cast<std::size_t>(n)];
            (void)std::fprintf(to, "orders: order %d: %ld answers, %ld No root, %ld Many root\n", n, p[answer],
                               p[no_root], p[many_root]);
        }
    }
};

// The output without the line ends the console puts in at column 80, and
// its own: a text split across two lines reads whole again.
inline std::size_t unwrapped(std::string_view out, char* into, std::size_t room) {
    std::size_t size = 0;
    for (const char ch : out) {
        if (ch != '\n' && size < room) {
            into[size++] = ch;
        }
    }
    return size;
}

// The next e<digits>= at or after `at`, before `end`: its digits, or empty.
inline std::string_view next_prompt(std::string_view text, std::size_t& at, std::size_t end) {
    while (at < end) {
        const std::size_t e = text.find('e', at);
        if (e == std::string_view::npos || e >= end) {
            at = end;
            return {};
        }
        std::size_t digit = e + 1;
        while (digit < end && text[digit] >= '0' && text[digit] <= '9') {
            ++digit;
        }
        at = digit;
        if (digit > e + 1 && digit < end && text[digit] == '=') {
            at = digit + 1;
            return text.substr(e + 1, digit - e - 1);
        }
    }
    return {};
}

inline bool is_index(std::string_view digits, int i) {
    return digits.size() == 1 && digits[0] == static_cast<char>('0' + i);
}

inline bool is_index(std::string_view digits, int i, int j) {
    return digits.size() == 2 && digits[0] == static_cast<char>('0' + i) && digits[1] == static_cast<char>('0' + j);
}

// One pass, from its title to the menu or the end: it asks for the
// elements of A row by row for one order n of at most 9, then e1 to en of
// B, shows A[1] to A[n] and answers x[1] to x[n]; a prompt asked again
// after a word that was not a number counts once. Cut short by the end of
// the input, what there is must be the start of that.
inline void check_pass(std::string_view pass, Reached& reached) {
    const std::size_t matrix_a = pass.find("Matrix A:");
    if (matrix_a == std::string_view::npos) {
        return;  // the input ended before an order was taken
    }
    const std::size_t menu = pass.find("Would you like to continu?");
    const std::size_t pass_end = menu == std::string_view::npos ? pass.size() : menu;
    const std::size_t matrix_b = pass.find("Matrix B:", matrix_a);
    const std::size_t a_end = matrix_b == std::string_view::npos ? pass_end : matrix_b;

    // A: e11, e12, ... row by row; n from the count when B follows.
    std::array<std::string_view, 81> asked{};
    std::size_t count = 0;
    std::size_t at = matrix_a;
    for (std::string_view digits = next_prompt(pass, at, a_end); !digits.empty();
         digits = next_prompt(pass, at, a_end)) {
        if (count > 0 && digits == asked[count - 1]) {
            continue;
        }
        check(count < asked.size(), "no more than 81 elements of A");
        asked[count++] = digits;
    }
    if (matrix_b == std::string_view::npos) {
        for (std::size_t k = 0; k < count; ++k) {
            check(asked[k].size() == 2 && asked[k][0] >= '1' && asked[k][1] >= '1', "an element of A has two indices");
        }
        return;
    }
    std::size_t order = 0;
    while (order * order < count) {
        ++order;
    }
    check(order * order == count && order <= 9, "A is asked for as a square of order at most 9");
    const int n = static_cast<int>(order);
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            check(is_index(asked[static_cast<std::size_t>((i - 1) * n + j - 1)], i, j), "A is asked for row by row");
        }
    }

    // B: e1 to en.
    const std::size_t shown = pass.find("Matrix A:", matrix_b);
    const std::size_t b_end = shown == std::string_view::npos ? pass_end : shown;
    int i = 0;
    at = matrix_b;
    for (std::string_view digits = next_prompt(pass, at, b_end); !digits.empty();
         digits = next_prompt(pass, at, b_end)) {
        if (i > 0 && is_index(digits, i)) {
            continue;
        }
        check(i < n && is_index(digits, i + 1), "B is asked for from e1 up to the order");
        ++i;
    }
    if (shown == std::string_view::npos) {
        return;
    }
    check(i == n, "all of B is asked for");
    check(menu != std::string_view::npos, "a pass that shows A ends at the menu");

    // A[1] to A[n], then the verdict; with an answer, x[1] to x[n].
    const std::string_view rest = pass.substr(shown, menu - shown);
    std::size_t from = 0;
    for (int k = 1; k <= n; ++k) {
        const std::array<char, 13> header{'M', 'a', 't', 'r', 'i', 'x', ' ', 'A', '[', static_cast<char>('0' + k),
                                          ']', ':'};
        from = rest.find(std::string_view(header.data(), 12), from);
        check(from != std::string_view::npos, "every A[k] up to the order is shown");
    }
    check(rest.find("Matrix A[", from + 1) == std::string_view::npos, "no A[k] beyond the order");
    Reached::Verdict verdict = Reached::answer;
    if (rest.find("Your answer is here") != std::string_view::npos) {
        for (int k = 1; k <= n; ++k) {
            const std::array<char, 6> name{'x', '[', static_cast<char>('0' + k), ']', '='};
            from = rest.find(std::string_view(name.data(), 5), from);
            check(from != std::string_view::npos, "every x[k] up to the order is answered");
        }
        check(rest.find("x[", from + 1) == std::string_view::npos, "no x[k] beyond the order");
    } else if (rest.find("No root") != std::string_view::npos) {
        verdict = Reached::no_root;
    } else {
        check(rest.find("Many root") != std::string_view::npos, "a shown system has a verdict");
        verdict = Reached::many_root;
    }
    ++reached.passes[static_cast<std::size_t>(n)][verdict];
}

// Every pass of a run's output, checked as check_pass does.
inline void check_passes(std::string_view whole, Reached& reached) {
    static std::array<char, 1 << 20> unwrapped_memory;
    const std::string_view out(unwrapped_memory.data(),
                               unwrapped(whole, unwrapped_memory.data(), unwrapped_memory.size()));
    if (out.size() == unwrapped_memory.size()) {
        return;  // too long to check whole; the other invariants still hold
    }
    constexpr std::string_view kTitle = "Solving Equation System Linear AX=B";
    std::size_t at = out.find(kTitle);
    while (at != std::string_view::npos) {
        const std::size_t next = out.find(kTitle, at + kTitle.size());
        check_pass(out.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at), reached);
        at = next;
    }
    ++reached.sessions;
}

// What the passes of this fuzzing process reached, told at its exit.
inline Reached& reached() {
    static Reached seen;
    return seen;
}

inline void tell_reached_at_exit() {
    (void)std::atexit([] { reached().print(stderr); });
}

// One run of the dialogue over `input`, with every check above.
inline void run_dialogue(std::string_view input) {
    run_and_check(input, [](std::string_view out) { check_passes(out, reached()); });
}

}  // namespace harness
