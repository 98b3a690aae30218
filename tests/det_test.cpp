// SPDX-License-Identifier: MIT
// det condenses each block where it stands. Its results, and what it
// leaves of its argument, must keep every bit of the elimination through
// scratch tables it replaced: a copy of that one is kept here as the
// reference, and both run on random matrices of the kinds where the
// arithmetic is most delicate.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "matrix_draw.h"
#include "solver/det.h"
#include "solver/extended_chosen.h"

namespace {

using matrix_draw::bits;
using matrix_draw::Draw;
using matrix_draw::Kind;
using solver::Matrix;

namespace reference {

bool is_zero(float v) { return v == 0.0F || std::isnan(v); }

void rotate_rows(Matrix& a, int k) {
    const auto first = a[1];
    for (int r = 1; r < k; ++r) {
        for (int s = 1; s <= k; ++s) {
            a[r][s] = a[r + 1][s];
        }
    }
    for (int s = 1; s <= k; ++s) {
        a[k][s] = first[s];
    }
}

void condense_block(Matrix& a, int k) {
    // Each row by the build's own step, the one det uses: what is held
    // here is the elimination around it. (An x87 meets a signalling NaN
    // by where the compiler put it in the instructions, so another
    // compiled form of the step could pick another NaN of two.)
    Matrix next{};
    for (int r = 1; r < k; ++r) {
        solver::Extended::condense_row(a[r + 1], a[1], k, next[r]);
    }
    for (int r = 1; r < k; ++r) {
        for (int s = 1; s < k; ++s) {
            a[r][s] = next[r][s];
        }
    }
}

float det(Matrix& a, int n) {
    float d = 1.0F;
    int p = 0;
    for (int k = n; k >= 1; --k) {
        int t = 0;
        while (is_zero(a[1][1]) && t < k) {
            rotate_rows(a, k);
            ++t;
        }
        p += t * (k + 1);
        if (is_zero(a[1][1])) {
            d = 0.0F;
            break;
        }
        d = solver::Extended::product(a[1][1], d);
        condense_block(a, k);
    }
    // x86-64's multiply keeps a NaN as it is; a software float (armel's)
    // would make its own.
    return std::isnan(d) ? d : static_cast<float>(std::pow(-1.0, p) * static_cast<double>(d));
}

}  // namespace reference

// Every cell's bits alike, NaN payloads and zero signs included.
bool same_bits(const Matrix& a, const Matrix& b) {
    for (int i = 0; i < solver::kSize; ++i) {
        for (int j = 0; j < solver::kSize; ++j) {
            if (bits(a[i][j]) != bits(b[i][j])) {
                return false;
            }
        }
    }
    return true;
}

std::string show(const Matrix& a, int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            char cell[16];
            (void)std::snprintf(cell, sizeof cell, "%08x ", bits(a[i][j]));
            text += cell;
        }
        text += '\n';
    }
    return text;
}

TEST(Det, KeepsEveryBitOfTheEliminationThroughScratchTables) {
    constexpr int kPerKind = 40000;
    const Kind kinds[] = {Kind::session,   Kind::zeros,    Kind::singular_integers, Kind::wide_exponents,
                          Kind::underflow, Kind::overflow, Kind::any_bits,          Kind::mixed};
    Draw draw(20261222U);
    int reported = 0;
    int zero_results = 0;
    int non_finite_results = 0;
    for (const Kind kind : kinds) {
        for (int sample = 0; sample < kPerKind; ++sample) {
            // Mostly order 9, where the blocks shrink through every size.
            const int n = sample % 4 == 0 ? 1 + static_cast<int>(draw.below(9)) : solver::kMaxOrder;
            const Matrix start = draw.matrix(kind, n);
            Matrix in_place = start;
            Matrix scratch = start;
            const float got = solver::det(in_place, n);
            const float expected = reference::det(scratch, n);
            zero_results += got == 0.0F ? 1 : 0;
            non_finite_results += std::isfinite(got) ? 0 : 1;
            const bool same = bits(got) == bits(expected) && same_bits(in_place, scratch);
            if (!same && reported++ < 5) {
                ADD_FAILURE() << "kind " << static_cast<int>(kind) << ", order " << n << ": " << std::hex << bits(got)
                              << " against " << bits(expected) << "\n"
                              << show(start, n) << "left\n"
                              << show(in_place, n) << "reference left\n"
                              << show(scratch, n);
            }
        }
    }
    EXPECT_EQ(reported, 0);
    // The sample reaches the delicate results, not only ordinary ones.
    EXPECT_GT(zero_results, 1000);
    EXPECT_GT(non_finite_results, 1000);
}

}  // namespace
