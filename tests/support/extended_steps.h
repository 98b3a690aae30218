// SPDX-License-Identifier: MIT
#pragma once
// Condensation steps (p*q - r*s) / q of every kind the extended arithmetic
// must get right, drawn at random for the tests that hold the software path
// to the x87 and for make verify-det. The constructed ties carry the result
// they must give, known from their construction: a binary32 midpoint as the
// exact quotient, and a difference exactly halfway between two 64-bit
// values next to such a midpoint, where rounding the difference to even
// decides the result.

#include <cmath>
#include <cstdint>
#include <random>

#include "matrix_draw.h"

namespace extended_steps {

using matrix_draw::bits;
using matrix_draw::from_bits;

enum class Kind {
    any_finite,         // every binade, either sign
    session,            // two decimals in [-10, 10], as a session types them
    subnormal,          // subnormals among normals
    zeros,              // signed zeros among small integers
    infinities,         // an infinity or more among finite values
    nans,               // quiet NaNs of every payload and sign among finite values
    near_cancellation,  // r*s within a few units of the last place of p*q
    binades_apart,      // r*s 0 to 90 binades below p*q
    midpoint,           // the exact quotient a binary32 midpoint, or a unit of s beside it
    difference_tie,     // the difference a 64-bit tie, or a few units off one, at a binary32 midpoint
    edge,               // results about the largest float and the least normal
};
inline constexpr int kKinds = 11;

struct Step {
    float p, q, r, s;
    bool known;  // the result below is known from the construction
    std::uint32_t result;
};

class StepDraw {
public:
    explicit StepDraw(std::uint64_t seed) : random_(seed) {}

    std::uint64_t below(std::uint64_t n) { return random_() % n; }
    int between(int low, int high) {
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low + 1);
        return low + static_cast<int>(below(span));
    }
    std::uint32_t sign() { return static_cast<std::uint32_t>(below(2)) << 31; }

    // A normal float of the given binade (2^e <= |v| < 2^(e+1)).
    float of_binade(int e) {
        return from_bits(sign() | (static_cast<std::uint32_t>(e + 127) << 23) |
                         static_cast<std::uint32_t>(below(1U << 23)));
    }

    float finite() { return from_bits(sign() | static_cast<std::uint32_t>(below(0x7F800000U))); }

    float value_of(Kind kind) {
        switch (kind) {
            case Kind::session:
                return static_cast<float>(between(-1000, 1000)) / 100.0F;
            case Kind::subnormal:
                return below(2) == 0 ? from_bits(sign() | static_cast<std::uint32_t>(below(1U << 23)))
                                     : of_binade(between(-126, 20));
            case Kind::zeros: {
                const auto pick = below(4);
                return pick < 2 ? from_bits(sign()) : static_cast<float>(between(-3, 3));
            }
            case Kind::infinities:
                return below(3) == 0 ? from_bits(sign() | 0x7F800000U) : below(4) == 0 ? from_bits(sign()) : finite();
            case Kind::nans:
                return below(3) == 0   ? from_bits(sign() | 0x7FC00000U | static_cast<std::uint32_t>(below(4)))
                       : below(3) == 0 ? from_bits(sign() | 0x7FC00000U | static_cast<std::uint32_t>(below(1U << 22)))
                       : below(5) == 0 ? from_bits(sign() | (below(2) == 0 ? 0x7F800000U : 0U))
                                       : finite();
            default:
                return finite();
        }
    }

    Step next(Kind kind) {
        switch (kind) {
            case Kind::near_cancellation:
                return near_cancellation();
            case Kind::binades_apart:
                return binades_apart();
            case Kind::midpoint:
                return midpoint();
            case Kind::difference_tie:
                return difference_tie();
            case Kind::edge:
                return edge();
            default:
                return {value_of(kind), value_of(kind), value_of(kind), value_of(kind), false, 0};
        }
    }

private:
    // r*s as close to p*q as binary32 lets s be, a few units off.
    Step near_cancellation() {
        const float p = of_binade(between(-60, 60));
        const float q = of_binade(between(-60, 60));
        const float r = of_binade(between(-60, 60));
        const float s = static_cast<float>(static_cast<double>(p) * static_cast<double>(q) / static_cast<double>(r));
        const auto shifted = static_cast<std::uint32_t>(static_cast<std::int64_t>(bits(s)) + between(-3, 3));
        return {p, q, r, below(4) == 0 ? s : from_bits(shifted), false, 0};
    }

    Step binades_apart() {
        const int ep = between(-60, 60);
        const int eq = between(-60, 60);
        const int apart = between(0, 90);
        const int er = between(-60, 60);
        const int es = ep + eq - apart - er;
        const float p = of_binade(ep);
        const float q = of_binade(eq);
        const float r = of_binade(er);
        const float s = es >= -126 && es <= 127 ? of_binade(es) : of_binade(0);
        return {p, q, r, s, false, 0};
    }

    // Two neighbouring positive floats f < g (g may be infinity past the
    // largest), their midpoint m, and the one of the two a tie goes to.
    struct Neighbours {
        float f, g;
        std::uint32_t even;
    };

    static Neighbours neighbours(std::uint32_t f_bits) {
        const std::uint32_t g_bits = f_bits + 1;
        return {from_bits(f_bits), from_bits(g_bits), (f_bits & 1) == 0 ? f_bits : g_bits};
    }

    // (p*q - r*s)/q = m exactly: r*s = (p - m)*q, with p a few units of f
    // below it and (p - m)*q made of r and s. With s a unit off, the
    // quotient lies just beside m, on the side the unit gives.
    Step midpoint() {
        // A positive float anywhere, subnormal to the largest.
        const auto f_bits = static_cast<std::uint32_t>(1 + below(0x7F7FFFFFU));
        const Neighbours n = neighbours(f_bits);
        const std::uint32_t units = static_cast<std::uint32_t>(below(64));
        const std::uint32_t p_bits = f_bits > units ? f_bits - units : f_bits;
        const std::uint32_t k = f_bits - p_bits;
        // p - m = -(2k + 1) half units of f's last place.
        const int f_exponent = static_cast<int>((f_bits >> 23) & 0xFFU);
        const int half_unit = (f_exponent == 0 ? -149 : f_exponent - 150) - 1;
        if (((p_bits >> 23) & 0xFFU) != (f_bits >> 23 & 0xFFU) && f_exponent != 0) {
            return midpoint();  // p in another binade: the half unit would differ
        }
        const float q = of_binade(between(-40, 40));
        const int eq = std::ilogb(q);
        // r = (2k + 1) * 2^(half_unit - t), s = -q * 2^t, both exact.
        const int t = half_unit < -100 ? between(10, 40) : half_unit > 60 ? between(-60, -30) : between(-20, 20);
        const int er = half_unit - t;
        if (eq + t < -126 || eq + t > 126 || er < -149 || er > 100) {
            return midpoint();
        }
        const float r = std::ldexp(static_cast<float>(2 * k + 1), er);
        float s = -std::ldexp(q, t);
        std::uint32_t result = n.even;
        if (below(3) == 0) {
            // s a unit larger in magnitude: the quotient is m + r * 2^t
            // times that unit's part of s, just above m; a unit smaller,
            // just below.
            s = from_bits(bits(s) + 1);
            result = bits(n.g);
        } else if (below(2) == 0) {
            s = from_bits(bits(s) - 1);
            result = bits(n.f);
        }
        Step step{from_bits(p_bits), q, r, s, true, result};
        if (below(2) == 0) {
            // The negative result: p and r negated.
            step.p = -step.p;
            step.r = -step.r;
            step.result ^= 0x80000000U;
        }
        return step;
    }

    // q = +-2^k and, for a midpoint m of f and g in [2^E, 2^(E+1)), p*q - r*s
    // = (m - c * 2^(E-64)) * q, c units of half the 64-bit last place from
    // m*q. For c = +-1 it is a tie between m*q (whose significand is even)
    // and its neighbour: it rounds to m*q, and the quotient, m, is a tie
    // itself. Farther away the difference rounds off m*q, to m's side. p is
    // m + j half units of f's last place, and r*s = (j * 2^40 + c) *
    // 2^(E-64) * q, made of two 24-bit factors.
    Step difference_tie() {
        struct Factors {
            int j, c;
            std::uint32_t a, b;
        };
        static constexpr Factors kFactors[] = {
            {1, -1, 69905, 15728655},    {5, -1, 697681, 7879759},    {9, -1, 3145727, 3145729},
            {15, -1, 3972403, 4151813},  {5, 1, 382023, 14390647},    {7, 1, 1047029, 7350877},
            {11, 1, 1004799, 12036863},  {13, 1, 1990117, 7182317},   {1, -2, 114674, 9588151},
            {17, -2, 1208007, 15473170}, {3, 2, 316133, 10434010},    {15, 2, 2480041, 6650162},
            {3, -3, 209715, 15728655},   {23, -3, 1549133, 16324465}, {5, 3, 1320173, 4164271},
            {33, 3, 3014397, 12036863},  {5, -5, 349525, 15728655},   {13, -5, 3197707, 4469969},
            {23, 5, 4715563, 5362831},   {35, 5, 5235145, 7350877},
        };
        // The ties twice as often as the rest.
        const std::uint64_t pick = below(2) == 0 ? below(8) : below(sizeof kFactors / sizeof kFactors[0]);
        const Factors& c = kFactors[pick];
        const int e = between(-100, 100);
        // f's significand leaves room for p = f + (j + 1)/2 units in the binade.
        const auto f_bits =
            static_cast<std::uint32_t>((e + 127) << 23) | static_cast<std::uint32_t>(below((1U << 23) - 64));
        const Neighbours n = neighbours(f_bits);
        const float p = from_bits(f_bits + static_cast<std::uint32_t>((c.j + 1) / 2));
        const int k = between(-20, 20);
        const float q = std::ldexp(below(2) == 0 ? 1.0F : -1.0F, k);
        // r*s = a*b * 2^(e - 64 + k) * sign(q), split between the two.
        const int scale = e - 64 + k;
        const int er = scale / 2;
        const float r = std::ldexp(static_cast<float>(c.a), er);
        const float s = std::ldexp(static_cast<float>(c.b), scale - er) * (q > 0.0F ? 1.0F : -1.0F);
        const std::uint32_t result = c.c == 1 || c.c == -1 ? n.even : c.c > 0 ? bits(n.f) : bits(n.g);
        if (below(2) == 0) {
            return {-p, q, -r, s, true, result ^ 0x80000000U};
        }
        return {p, q, r, s, true, result};
    }

    // Results about the largest finite float and the least normal: the
    // quotient is p alone when r*s is zero, otherwise a little off.
    Step edge() {
        const bool large = below(2) == 0;
        const int e = large ? between(120, 127) : between(-149, -120);
        const float p = e >= -126 ? of_binade(e) : from_bits(sign() | static_cast<std::uint32_t>(below(1U << 23)));
        const float q = of_binade(between(-30, 30));
        const float r = of_binade(large ? between(100, 127) : between(-149 + 24, -100));
        const float s = of_binade(between(-30, 30));
        return {p, q, below(4) == 0 ? 0.0F : r, s, false, 0};
    }

    std::mt19937_64 random_;
};

// Quiet NaNs only: a signalling NaN cannot come from the digits a user
// types, and the x87 treats one by where it stands in the instruction.
inline float quieted(float v) {
    const std::uint32_t b = bits(v);
    return (b & 0x7FFFFFFFU) > 0x7F800000U ? from_bits(b | 0x00400000U) : v;
}

}  // namespace extended_steps
