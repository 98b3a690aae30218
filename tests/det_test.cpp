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

#include "solver/det.h"

namespace {

using solver::Matrix;

namespace reference {

bool is_zero(float v) { return v == 0.0F || std::isnan(v); }

float condense(float p, float q, float r, float s) {
    const long double wide_q = q;
    return static_cast<float>((static_cast<long double>(p) * wide_q - static_cast<long double>(r) * s) / wide_q);
}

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
    Matrix next{};
    for (int r = 1; r < k; ++r) {
        for (int s = 1; s < k; ++s) {
            next[r][s] = condense(a[r + 1][s + 1], a[1][1], a[1][s + 1], a[r + 1][1]);
        }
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
        d = a[1][1] * d;
        condense_block(a, k);
    }
    return static_cast<float>(std::pow(-1.0, p) * static_cast<double>(d));
}

}  // namespace reference

float from_bits(std::uint32_t bits) {
    float v = 0.0F;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::uint32_t bits(float v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The kinds of matrices drawn. Each element is made by one of them.
enum class Kind { session, zeros, singular_integers, wide_exponents, underflow, overflow, any_bits, mixed };

class Draw {
public:
    explicit Draw(std::uint32_t seed) : random_(seed) {}

    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(random_() % n); }

    float element(Kind kind) {
        switch (kind) {
            case Kind::session:
                // Two decimals in [-10, 10], as the reader rounds them.
                return static_cast<float>(static_cast<int>(below(2001)) - 1000) / 100.0F;
            case Kind::zeros: {
                const std::uint32_t pick = below(8);
                return pick < 4 ? 0.0F : pick < 6 ? -0.0F : static_cast<float>(static_cast<int>(below(7)) - 3);
            }
            case Kind::singular_integers:
                return static_cast<float>(static_cast<int>(below(19)) - 9);
            case Kind::wide_exponents:
                // Any normal binade, either sign.
                return from_bits((below(2) << 31) | ((1 + below(254)) << 23) | below(1U << 23));
            case Kind::underflow:
                // Around the smallest normals and below them.
                return from_bits((below(2) << 31) | ((below(24)) << 23) | below(1U << 23));
            case Kind::overflow:
                // Large enough that products pass the float range.
                return from_bits((below(2) << 31) | ((200 + below(55)) << 23) | below(1U << 23));
            case Kind::any_bits:
                // Infinities and NaNs of every payload included.
                return from_bits(static_cast<std::uint32_t>(random_()));
            case Kind::mixed:
                return element(static_cast<Kind>(below(7)));
        }
        return 0.0F;
    }

    Matrix matrix(Kind kind, int n) {
        Matrix a{};
        for (int i = 0; i < solver::kSize; ++i) {
            for (int j = 0; j < solver::kSize; ++j) {
                // Beyond the order too: det must leave those cells alone.
                a[i][j] = element(kind);
            }
        }
        if (kind == Kind::singular_integers && n >= 2) {
            // One row an integer combination of two others, or a repeated row.
            const int target = 1 + static_cast<int>(below(static_cast<std::uint32_t>(n)));
            const int first = 1 + static_cast<int>(below(static_cast<std::uint32_t>(n)));
            const int second = 1 + static_cast<int>(below(static_cast<std::uint32_t>(n)));
            const auto x = static_cast<float>(static_cast<int>(below(7)) - 3);
            const auto y = static_cast<float>(static_cast<int>(below(7)) - 3);
            for (int j = 1; j <= n; ++j) {
                a[target][j] = target == first || target == second ? a[first == target ? second : first][j]
                                                                   : x * a[first][j] + y * a[second][j];
            }
        }
        if (kind == Kind::zeros && below(3) == 0) {
            // A column of zeros, met by rotation at some order.
            const int column = 1 + static_cast<int>(below(static_cast<std::uint32_t>(n)));
            for (int i = 1; i <= n; ++i) {
                a[i][column] = 0.0F;
            }
        }
        return a;
    }

private:
    std::mt19937 random_;
};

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
