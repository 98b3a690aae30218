// SPDX-License-Identifier: MIT
// Micro-benchmarks: det by order, the ten determinants of a system alone
// and shared, one whole order-9 system through the in-memory console, the
// six-digit text of one value (the console's against std::to_chars, over
// the values a session shows), the value of one word a session types, and
// the verdict of an order-9 system, regular and singular.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "dialogue/dialogue.h"
#include "shown.h"
#include "solver/cramer.h"
#include "solver/det.h"
#include "solver/determinants.h"

namespace {

solver::Matrix sample_matrix() {
    solver::Matrix a{};
    for (int i = 1; i <= solver::kMaxOrder; ++i) {
        for (int j = 1; j <= solver::kMaxOrder; ++j) {
            a[i][j] = static_cast<float>((i * 7 + j * 13) % 19) / 4.0F - 2.0F + (i == j ? 5.0F : 0.0F);
        }
    }
    return a;
}

void det_by_order(benchmark::State& state) {
    const solver::Matrix a = sample_matrix();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        solver::Matrix c = a;  // det consumes its argument
        benchmark::DoNotOptimize(solver::det(c, n));
    }
}
BENCHMARK(det_by_order)->DenseRange(1, 9);

// The ten determinants of an order-9 system: each A[k] built and det on
// each alone, against the shared elimination on the processor's lanes.
solver::Vector sample_vector() {
    solver::Vector b{};
    for (int i = 1; i <= solver::kMaxOrder; ++i) {
        b[i] = static_cast<float>(i * 3 % 7) - 2.5F;
    }
    return b;
}

void ten_determinants_alone(benchmark::State& state) {
    const solver::Matrix a = sample_matrix();
    const solver::Vector b = sample_vector();
    for (auto _ : state) {
        solver::Matrix c{};
        for (int k = 1; k <= solver::kMaxOrder; ++k) {
            solver::substitute(a, b, solver::kMaxOrder, k, c);
            benchmark::DoNotOptimize(solver::det(c, solver::kMaxOrder));
        }
        solver::Matrix m = a;
        benchmark::DoNotOptimize(solver::det(m, solver::kMaxOrder));
    }
}
BENCHMARK(ten_determinants_alone);

void ten_determinants_shared(benchmark::State& state) {
    const solver::Matrix a = sample_matrix();
    const solver::Vector b = sample_vector();
    for (auto _ : state) {
        solver::Matrix m = a;
        solver::Matrix c{};
        solver::Vector e{};
        benchmark::DoNotOptimize(solver::determinants(m, b, solver::kMaxOrder, e, c));
        benchmark::DoNotOptimize(e.data());
    }
}
BENCHMARK(ten_determinants_shared);

// Two-decimal values as a session has them: quarters, as sample_matrix
// has, make exact zeros and ties, which the lanes give to the exact step.
solver::Matrix decimal_matrix() {
    solver::Matrix a{};
    std::uint32_t x = 20270103U;
    for (int i = 1; i <= solver::kMaxOrder; ++i) {
        for (int j = 1; j <= solver::kMaxOrder; ++j) {
            x = x * 1664525U + 1013904223U;
            a[i][j] = static_cast<float>(static_cast<int>(x >> 21U) - 1024) / 100.0F;
        }
    }
    return a;
}

// The ten determinants of a system of them on each lane form the
// processor has. Argument: the form.
void ten_determinants_on(benchmark::State& state) {
    const auto lanes = static_cast<solver::Lanes>(state.range(0));
    if (!solver::has_lanes(lanes)) {
        state.SkipWithError("the processor has no such lanes");
        return;
    }
    const solver::Matrix a = decimal_matrix();
    const solver::Vector b = sample_vector();
    for (auto _ : state) {
        solver::Matrix m = a;
        solver::Matrix c{};
        solver::Vector e{};
        solver::Matrices others{};
        benchmark::DoNotOptimize(solver::determinants_on(lanes, m, b, solver::kMaxOrder, e, c, others));
        benchmark::DoNotOptimize(e.data());
    }
}
BENCHMARK(ten_determinants_on)->DenseRange(0, 3);

void one_system_of_order_nine(benchmark::State& state) {
    std::string input = "9\n";
    for (int i = 0; i < 90; ++i) {
        input += std::to_string((i * 37) % 19 - 9) + "." + std::to_string(i % 10) + (i % 9 == 8 ? "\n" : " ");
    }
    for (auto _ : state) {
        console::Console con = console::in_memory(input);
        benchmark::DoNotOptimize(dialogue::run(con));
        benchmark::DoNotOptimize(console::output(con).data());
    }
}
BENCHMARK(one_system_of_order_nine);

// The values a piped session shows, in its proportions: every element of A
// and of the substituted matrices, then the determinants and quotients, of
// random order-9 systems drawn as bench/session/make_session draws them.
std::vector<float> session_values() {
    std::mt19937 random(20261222U);
    const auto decimal = [&random](int limit, int scale) {
        const auto span = static_cast<std::uint32_t>(2 * limit * scale + 1);
        const int value = static_cast<int>(random() % span) - limit * scale;
        return static_cast<float>(value) / static_cast<float>(scale);  // as strtof reads it
    };
    constexpr int n = solver::kMaxOrder;
    std::vector<float> values;
    for (int system = 0; system < 64; ++system) {
        solver::Matrix a{};
        solver::Vector b{};
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j) {
                a[i][j] = decimal(10, 100);
            }
        }
        for (int i = 1; i <= n; ++i) {
            b[i] = decimal(100, 1000);
        }
        bench::each_value_shown(a, b, n, true, [&values](float v) { values.push_back(v); });
    }
    return values;
}

// Each of the values' texts by the console's formatter, per value.
void format_each(benchmark::State& state, const std::vector<float>& values) {
    char buffer[text::kNumberText];
    for (auto _ : state) {
        for (const float v : values) {
            benchmark::DoNotOptimize(text::format_g(v, buffer));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

// One value's text, the console's formatter, per value shown.
void format_one_value(benchmark::State& state) { format_each(state, session_values()); }
BENCHMARK(format_one_value);

// Only the values the program computes: the determinants (about 10^7 to
// 10^11 in a session) and the quotients, the texts a pass formats after
// its words.
void format_computed_value(benchmark::State& state) {
    const std::vector<float> all = session_values();
    constexpr std::size_t kPerSystem = 9 * 9 * 10 + 3 * 9;  // A, the A[k], then e, det A and x
    std::vector<float> values;
    for (std::size_t at = 0; at + kPerSystem <= all.size(); at += kPerSystem) {
        values.insert(values.end(), all.begin() + static_cast<std::ptrdiff_t>(at + 9 * 9 * 10),
                      all.begin() + static_cast<std::ptrdiff_t>(at + kPerSystem));
    }
    format_each(state, values);
}
BENCHMARK(format_computed_value);

// The same with std::to_chars(v, general, 6).
void format_one_value_to_chars(benchmark::State& state) {
    const std::vector<float> values = session_values();
    char buffer[text::kNumberText];
    for (auto _ : state) {
        for (const float v : values) {
            benchmark::DoNotOptimize(std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(format_one_value_to_chars);

// The words a piped session types, in its proportions: 81 elements of A
// with two decimals in [-10, 10], then 9 of B with three in [-100, 100],
// drawn as bench/session/make_session draws them.
std::vector<std::string> session_words() {
    std::mt19937 random(20261222U);
    const auto decimal = [&random](int limit, int decimals) {
        const int scale = decimals == 2 ? 100 : 1000;
        const auto span = static_cast<std::uint32_t>(2 * limit * scale + 1);
        const int value = static_cast<int>(random() % span) - limit * scale;
        char text[32];
        (void)std::snprintf(text, sizeof text, "%s%d.%0*d", value < 0 ? "-" : "", std::abs(value) / scale, decimals,
                            std::abs(value) % scale);
        return std::string(text);
    };
    std::vector<std::string> words;
    for (int system = 0; system < 64; ++system) {
        for (int i = 0; i < 81; ++i) {
            words.push_back(decimal(10, 2));
        }
        for (int i = 0; i < 9; ++i) {
            words.push_back(decimal(100, 3));
        }
    }
    return words;
}

// One word's value, as scanf reads an element.
void read_one_word(benchmark::State& state) {
    const std::vector<std::string> words = session_words();
    for (auto _ : state) {
        for (const std::string& word : words) {
            float value = 0.0F;
            benchmark::DoNotOptimize(text::read_real(word, value));
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}
BENCHMARK(read_one_word);

// The verdict alone, A, B and the determinants given. Argument 0: the
// regular sample; 1: singular with integers from -9 to 9; 2: singular with
// halves and quarters. The singular ones have row 9 = row 1 - 2 row 2.
void verdict_of_order_nine(benchmark::State& state) {
    solver::Matrix a = sample_matrix();
    const auto kind = state.range(0);
    for (int i = 1; i <= 9 && kind > 0; ++i) {
        for (int j = 1; j <= 9; ++j) {
            const int whole = (i * 7 + j * 13 + i * j) % 19 - 9;
            a[i][j] =
                kind == 1 ? static_cast<float>(whole) : static_cast<float>(whole) / ((i + j) % 2 == 0 ? 2.0F : 4.0F);
        }
    }
    if (kind > 0) {
        for (int j = 1; j <= 9; ++j) {
            a[9][j] = a[1][j] - 2.0F * a[2][j];
        }
    }
    solver::Vector b{};
    for (int i = 1; i <= 9; ++i) {
        b[i] = static_cast<float>(i % 4);
    }
    solver::Vector e{};
    for (int k = 1; k <= 9; ++k) {
        solver::Matrix c{};
        solver::substitute(a, b, 9, k, c);
        e[k] = solver::det(c, 9);
    }
    solver::Matrix consumed = a;
    const float l = solver::det(consumed, 9);
    for (auto _ : state) {
        benchmark::DoNotOptimize(solver::verdict(l, e, 9, a, b));
    }
}
BENCHMARK(verdict_of_order_nine)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
