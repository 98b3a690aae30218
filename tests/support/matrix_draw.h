// SPDX-License-Identifier: MIT
#pragma once
// Random matrices of the kinds where det's arithmetic is most delicate,
// for the tests of det and of the extended arithmetic.

#include <cstdint>
#include <cstring>
#include <random>

#include "solver/matrix.h"

namespace matrix_draw {

using solver::Matrix;

inline float from_bits(std::uint32_t bits) {
    float v = 0.0F;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline std::uint32_t bits(float v) {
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

}  // namespace matrix_draw
