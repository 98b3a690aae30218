// SPDX-License-Identifier: MIT
// The x87's extended arithmetic of the condensation, and x86-64's NaNs, on
// any processor: a binary64 estimate decides almost every step, and the
// rest are done exactly in 64- and 128-bit integers, with x86's NaN rules
// apart (solver/x86_nans.h). docs/precision.md has the proofs in short.

#include <cmath>
#include <cstdint>
#include <utility>

#include "binary32/binary32.h"
#include "solver/det_with.h"
#include "solver/extended.h"
#include "solver/x86_nans.h"

namespace solver {

namespace {

using binary32::bit_length;
using binary32::float_of;
using binary32::round_half_even;
using binary32::Wide;
using std::uint32_t;
using std::uint64_t;

// ---- The exact step, for finite p, q, r, s and q != 0.

// |v| = m * 2^e with m = 0 or 2^23 <= m < 2^24.
struct Unpacked {
    uint64_t m;
    int e;
    bool negative;
};

Unpacked unpack(float v) {
    const uint32_t b = binary32::bits_of(v);
    const binary32::Split split = binary32::split(b);
    const bool negative = (b & binary32::kSign) != 0;
    if (split.m == 0) {
        return {0, 0, negative};
    }
    // A subnormal's significand moved up to bit 23.
    const int shift = binary32::kFractionBits + 1 - bit_length(uint64_t{split.m});
    return {uint64_t{split.m} << shift, split.e - shift, negative};
}

// The difference P - R of two products rounded to 64 bits (nearest, ties
// to even), as m * 2^e with 2^63 <= m < 2^64, or m = 0 for an exact zero.
// Each product is a * 2^e with 2^46 <= a < 2^48, or 0.
struct Difference {
    uint64_t m;
    int e;
    bool negative;
};

Difference difference(uint64_t a, int ea, bool a_negative, uint64_t b, int eb, bool b_negative) {
    // x - y = x + (-y); -0 - +0 is -0, any other exact zero +0.
    b_negative = !b_negative;
    if (a == 0 || b == 0) {
        if (a == 0 && b == 0) {
            return {0, 0, a_negative && b_negative};
        }
        const uint64_t m = a != 0 ? a : b;
        const int shift = 64 - bit_length(m);
        return {m << shift, (a != 0 ? ea : eb) - shift, a != 0 ? a_negative : b_negative};
    }
    if (ea < eb) {
        std::swap(a, b);
        std::swap(ea, eb);
        std::swap(a_negative, b_negative);
    }
    // a at bit 125 or 126, b aligned below it exactly while it fits. A b
    // further down lies below 2^47, less than half a unit of the last of
    // the 64 bits kept (2^61 or more): the difference rounds to a itself.
    constexpr int kTop = 79;
    const int apart = ea - eb;
    const Wide x = Wide{a} << kTop;
    const Wide y = apart <= kTop ? Wide{b} << (kTop - apart) : Wide{0};
    Wide sum = 0;
    bool negative = a_negative;
    if (a_negative == b_negative) {
        sum = x + y;
    } else if (x >= y) {
        sum = x - y;
    } else {
        sum = y - x;
        negative = b_negative;
    }
    if (sum == 0) {
        return {0, 0, false};
    }
    const int e = ea - kTop;
    const int length = bit_length(sum);
    if (length <= 64) {
        const int shift = 64 - length;
        return {binary32::low_half(sum) << shift, e - shift, negative};
    }
    const int drop = length - 64;
    const Wide m = round_half_even(sum, drop, false);
    if (binary32::high_half(m) != 0) {
        // All ones carry into the next binade.
        return {uint64_t{1} << 63, e + drop + 1, negative};
    }
    return {binary32::low_half(m), e + drop, negative};
}

// m * 2^e / (d * 2^de), with 2^63 <= m < 2^64 and 2^23 <= d < 2^24,
// rounded to binary32 straight from the exact quotient: the x87 rounds it to
// 64 bits first, but that cannot land on a binary32 rounding boundary
// unless the quotient is the boundary itself (docs/precision.md).
uint32_t quotient_bits(uint64_t m, int e, uint64_t d, int de) {
    const uint64_t whole = m / d;  // 2^39 < whole < 2^41
    const bool inexact = m % d != 0;
    const int unit = e - de;  // the weight of whole's least bit
    const int length = bit_length(whole);
    const int top = length - 1 + unit;  // the weight of its leading bit
    if (top > binary32::kBias) {
        return binary32::kInfinity;
    }
    const bool normal = top >= 1 - binary32::kBias;
    const int drop = normal ? length - (binary32::kFractionBits + 1) : binary32::kLeastExponent - unit;
    if (drop >= 64) {
        return 0;  // below half the least subnormal
    }
    // A carry out of the significand steps the exponent, up to infinity;
    // the implicit bit adds one to the field, hence the bias less one.
    const uint64_t field = normal ? static_cast<uint64_t>(top + binary32::kBias - 1) << binary32::kFractionBits : 0;
    return static_cast<uint32_t>(field + round_half_even(whole, drop, inexact));
}

float exact_step(float p, float q, float r, float s) {
    const Unpacked up = unpack(p);
    const Unpacked uq = unpack(q);
    const Unpacked ur = unpack(r);
    const Unpacked us = unpack(s);
    // Each product has at most 48 bits: exact.
    const Difference d = difference(up.m * uq.m, up.e + uq.e, up.negative != uq.negative, ur.m * us.m, ur.e + us.e,
                                    ur.negative != us.negative);
    const uint32_t sign = d.negative != uq.negative ? binary32::kSign : 0;
    if (d.m == 0) {
        return float_of(sign);
    }
    return float_of(sign | quotient_bits(d.m, d.e, uq.m, uq.e));
}

// ---- The estimate. Both products are exact in binary64, the difference
// and the quotient (by the reciprocal) are each rounded once, and so is the
// reciprocal: x is within 3 * 2^-53 + 2^-64 (relative) of the x87's D / q,
// whatever cancellation the difference had, as both round the exact
// difference. Every value lies within 2^-427 .. 2^407, far inside
// binary64's range. Where x * (1 - 2^-50) and x * (1 + 2^-50) round to the
// same binary32, so does D / q. Otherwise, and for every NaN, the exact
// step decides.
float step(float p, float q, float r, float s, double wide_q, double reciprocal) {
    const double x = (static_cast<double>(p) * wide_q - static_cast<double>(r) * static_cast<double>(s)) * reciprocal;
    const auto low = static_cast<float>(x * (1.0 - 0x1p-50));
    const auto high = static_cast<float>(x * (1.0 + 0x1p-50));
    if (low == high) {
        return low;
    }
    if (std::isfinite(p) && std::isfinite(q) && std::isfinite(r) && std::isfinite(s) && q != 0.0F) {
        return exact_step(p, q, r, s);
    }
    return x86_nans::x87_special_step(p, q, r, s);
}

void row(const Vector& below, const Vector& top, int k, Vector& out) {
    const float pivot = top[1];
    const float lead = below[1];
    const double wide_q = pivot;
    const double reciprocal = 1.0 / wide_q;
    for (int s = 1; s < k; ++s) {
        out[s] = step(below[s + 1], pivot, top[s + 1], lead, wide_q, reciprocal);
    }
}

}  // namespace

float Soft::condense(float p, float q, float r, float s) {
    const double wide_q = q;
    return step(p, q, r, s, wide_q, 1.0 / wide_q);
}

void Soft::condense_row(const Vector& below, const Vector& top, int k, Vector& out) { row(below, top, k, out); }

void Soft::condense_block(Matrix& a, int k) { det_steps::condense_in_place(a, k, row); }

// Binary32 multiply and divide are IEEE operations everywhere; only a NaN
// result differs between processors, and is made as SSE makes it.
float Soft::product(float a, float b) {
    const float c = a * b;
    return std::isnan(c) ? x86_nans::sse_nan(a, b) : c;
}

float Soft::quotient(float e, float l) {
    const float c = e / l;
    return std::isnan(c) ? x86_nans::sse_nan(e, l) : c;
}

float Soft::det(Matrix& a, int n) { return det_with<Soft>(a, n); }

}  // namespace solver
