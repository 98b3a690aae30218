// SPDX-License-Identifier: MIT
// det of order 9 through the x87 and through the software extended
// arithmetic, on the same machine and the same matrices: random session
// values (two decimals in [-10, 10]), as the program meets them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "solver/extended.h"

namespace {

std::vector<solver::Matrix> session_matrices() {
    std::mt19937 random(20261222U);
    std::vector<solver::Matrix> matrices(64);
    for (solver::Matrix& a : matrices) {
        for (int i = 1; i <= solver::kMaxOrder; ++i) {
            for (int j = 1; j <= solver::kMaxOrder; ++j) {
                a[i][j] = static_cast<float>(static_cast<int>(random() % 2001) - 1000) / 100.0F;
            }
        }
    }
    return matrices;
}

template <class Arithmetic>
void det_of_order_nine(benchmark::State& state) {
    const std::vector<solver::Matrix> matrices = session_matrices();
    std::size_t next = 0;
    for (auto _ : state) {
        solver::Matrix c = matrices[next];  // det consumes its argument
        next = (next + 1) % matrices.size();
        benchmark::DoNotOptimize(Arithmetic::det(c, solver::kMaxOrder));
    }
}
BENCHMARK(det_of_order_nine<solver::X87>)->Name("det_of_order_nine/x87");
BENCHMARK(det_of_order_nine<solver::Soft>)->Name("det_of_order_nine/soft");

}  // namespace
