// SPDX-License-Identifier: MIT
// Micro-benchmarks: det by order, one whole order-9 system through the
// in-memory console, and the six-digit text of one value.

#include <benchmark/benchmark.h>

#include <string>

#include "console/console.h"
#include "dialogue/dialogue.h"
#include "solver/det.h"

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

void format_one_value(benchmark::State& state) {
    char buffer[console::kNumberText];
    float v = -0.333333F;
    for (auto _ : state) {
        benchmark::DoNotOptimize(console::format_g(v, buffer));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(format_one_value);

}  // namespace

BENCHMARK_MAIN();
