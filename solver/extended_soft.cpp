// SPDX-License-Identifier: MIT
// The x87's extended arithmetic of the condensation, and x86-64's NaNs, on
// any processor: a binary64 estimate decides almost every step, and the
// rest are done exactly in 64- and 128-bit integers. docs/precision.md has
// the proofs in short.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "solver/condense_block.h"
#include "solver/det_with.h"
#include "solver/extended.h"

namespace solver {

namespace {

using std::uint32_t;
using std::uint64_t;
__extension__ typedef unsigned __int128 uint128_t;

constexpr uint32_t kSign = 0x80000000U;
constexpr uint32_t kInfinity = 0x7F800000U;
constexpr uint32_t kQuiet = 0x00400000U;
// What x86 makes of an invalid operation (0 * INF, INF - INF, 0 / 0,
// INF / INF), in the x87 and in SSE alike: the negative default NaN. An
// arm64 makes a positive one.
constexpr uint32_t kDefaultNan = 0xFFC00000U;

uint32_t bits_of(float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

float float_of(uint32_t b) {
    float v = 0.0F;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

bool is_nan(uint32_t b) { return (b & ~kSign) > kInfinity; }

int leading_zeros(uint64_t v) { return __builtin_clzll(v); }

int leading_zeros(uint128_t v) {
    const auto high = static_cast<uint64_t>(v >> 64);
    return high != 0 ? leading_zeros(high) : 64 + leading_zeros(static_cast<uint64_t>(v));
}

// SSE's choice, operand by operand as the instruction has them: the first
// operand's NaN, else the second's, quieted; else the default NaN.
float sse_nan(float first, float second) {
    const uint32_t a = bits_of(first);
    const uint32_t b = bits_of(second);
    return float_of(is_nan(a) ? a | kQuiet : is_nan(b) ? b | kQuiet : kDefaultNan);
}

// ---- The special steps: a NaN or an infinity among p, q, r, s, or q = 0.
// Then no finite non-zero value is rounded (the result is an infinity or a
// NaN, as below), so binary64 does the arithmetic of the x87 exactly, and
// only the NaNs are the x87's own, chosen here: a double stands for a NaN
// by the float's sign and payload in its top bits.

constexpr uint64_t kWideSign = uint64_t{1} << 63;
constexpr uint64_t kWideInfinity = uint64_t{0x7FF} << 52;
constexpr uint64_t kWideQuiet = uint64_t{1} << 51;

uint64_t bits_of(double v) {
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

double double_of(uint64_t b) {
    double v = 0.0;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

double widen(float v) {
    const uint32_t b = bits_of(v);
    if (!is_nan(b)) {
        return v;
    }
    // Quieted as the x87 loads it.
    return double_of((uint64_t{b & kSign} << 32) | kWideInfinity | kWideQuiet | (uint64_t{b & 0x007FFFFFU} << 29));
}

float narrow(double v) {
    const uint64_t b = bits_of(v);
    if (!std::isnan(v)) {
        return static_cast<float>(v);
    }
    return float_of(static_cast<uint32_t>((b & kWideSign) >> 32) | kInfinity | kQuiet |
                    static_cast<uint32_t>((b >> 29) & 0x007FFFFFU));
}

// The x87's choice of two NaNs: the larger significand, and on equal ones
// the positive NaN; of one NaN, that one.
double x87_nan(double a, double b) {
    if (!std::isnan(a)) {
        return b;
    }
    if (!std::isnan(b)) {
        return a;
    }
    const uint64_t x = bits_of(a);
    const uint64_t y = bits_of(b);
    const uint64_t x_significand = x & ~kWideSign;
    const uint64_t y_significand = y & ~kWideSign;
    if (x_significand != y_significand) {
        return x_significand > y_significand ? a : b;
    }
    return double_of(x & y);
}

double invalid_to_default(double v) { return std::isnan(v) ? double_of(kWideSign | kWideInfinity | kWideQuiet) : v; }

double times(double a, double b) { return std::isnan(a) || std::isnan(b) ? x87_nan(a, b) : invalid_to_default(a * b); }

double minus(double a, double b) { return std::isnan(a) || std::isnan(b) ? x87_nan(a, b) : invalid_to_default(a - b); }

double over(double a, double b) { return std::isnan(a) || std::isnan(b) ? x87_nan(a, b) : invalid_to_default(a / b); }

float special_step(float p, float q, float r, float s) {
    // As the x87 has it: p*q, r*s, their difference, over q. An infinite
    // q makes p*q infinite or NaN, and q = 0 makes the quotient so; an
    // infinite p, r or s makes the difference infinite or NaN.
    const double wide_q = widen(q);
    return narrow(over(minus(times(widen(p), wide_q), times(widen(r), widen(s))), wide_q));
}

// ---- The exact step, for finite p, q, r, s and q != 0.

// |v| = m * 2^e with m = 0 or 2^23 <= m < 2^24.
struct Unpacked {
    uint64_t m;
    int e;
    bool negative;
};

Unpacked unpack(float v) {
    const uint32_t b = bits_of(v);
    const uint32_t biased = (b >> 23) & 0xFFU;
    const uint32_t fraction = b & 0x007FFFFFU;
    const bool negative = (b & kSign) != 0;
    if (biased != 0) {
        return {fraction | 0x00800000U, static_cast<int>(biased) - 150, negative};
    }
    if (fraction == 0) {
        return {0, 0, negative};
    }
    const int shift = leading_zeros(uint64_t{fraction}) - 40;  // to bit 23
    return {uint64_t{fraction} << shift, -149 - shift, negative};
}

// The difference P - R of two products rounded to 64 bits (nearest, ties
// to even), as m * 2^e with 2^63 <= m < 2^64, or m = 0 for an exact zero.
// Each product is a * 2^e with 2^46 <= a < 2^48, or 0.
struct Wide {
    uint64_t m;
    int e;
    bool negative;
};

Wide difference(uint64_t a, int ea, bool a_negative, uint64_t b, int eb, bool b_negative) {
    // x - y = x + (-y); -0 - +0 is -0, any other exact zero +0.
    b_negative = !b_negative;
    if (a == 0 || b == 0) {
        if (a == 0 && b == 0) {
            return {0, 0, a_negative && b_negative};
        }
        const uint64_t m = a != 0 ? a : b;
        const int shift = leading_zeros(m);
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
    const uint128_t x = uint128_t{a} << kTop;
    const uint128_t y = apart <= kTop ? uint128_t{b} << (kTop - apart) : 0;
    uint128_t sum = 0;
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
    int e = ea - kTop;
    const int length = 128 - leading_zeros(sum);
    if (length <= 64) {
        const int shift = 64 - length;
        return {static_cast<uint64_t>(sum) << shift, e - shift, negative};
    }
    const int drop = length - 64;
    auto m = static_cast<uint64_t>(sum >> drop);
    const uint128_t rest = sum & ((uint128_t{1} << drop) - 1);
    const uint128_t half = uint128_t{1} << (drop - 1);
    e += drop;
    if (rest > half || (rest == half && (m & 1) != 0)) {
        // All ones carry into the next binade.
        if (m == ~uint64_t{0}) {
            m = uint64_t{1} << 63;
            ++e;
        } else {
            ++m;
        }
    }
    return {m, e, negative};
}

// m * 2^e / (d * 2^de), with 2^63 <= m < 2^64 and 2^23 <= d < 2^24,
// rounded to binary32 straight from the exact quotient: the x87 rounds it to
// 64 bits first, but that cannot land on a binary32 rounding boundary
// unless the quotient is the boundary itself (docs/precision.md).
uint32_t quotient_bits(uint64_t m, int e, uint64_t d, int de) {
    const uint64_t whole = m / d;  // 2^39 < whole < 2^41
    const bool inexact = m % d != 0;
    const int unit = e - de;  // the weight of whole's least bit
    const int length = 64 - leading_zeros(whole);
    const int top = length - 1 + unit;  // the weight of its leading bit
    if (top > 127) {
        return kInfinity;
    }
    const bool normal = top >= -126;
    const int drop = normal ? length - 24 : -149 - unit;
    if (drop >= 64) {
        return 0;  // below half the least subnormal
    }
    const uint64_t kept = whole >> drop;
    const uint64_t rest = whole & ((uint64_t{1} << drop) - 1);
    const uint64_t half = uint64_t{1} << (drop - 1);
    const bool up = rest > half || (rest == half && (inexact || (kept & 1) != 0));
    // A carry out of the significand steps the exponent, up to infinity.
    const uint64_t exponent = normal ? static_cast<uint64_t>(top + 126) << 23 : 0;
    return static_cast<uint32_t>(exponent + kept + (up ? 1 : 0));
}

float exact_step(float p, float q, float r, float s) {
    const Unpacked up = unpack(p);
    const Unpacked uq = unpack(q);
    const Unpacked ur = unpack(r);
    const Unpacked us = unpack(s);
    // Each product has at most 48 bits: exact.
    const Wide d = difference(up.m * uq.m, up.e + uq.e, up.negative != uq.negative, ur.m * us.m, ur.e + us.e,
                              ur.negative != us.negative);
    const uint32_t sign = d.negative != uq.negative ? kSign : 0;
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
    return special_step(p, q, r, s);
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

void Soft::condense_block(Matrix& a, int k) { condense_in_place(a, k, row); }

// Binary32 multiply and divide are IEEE operations everywhere; only a NaN
// result differs between processors, and is made as SSE makes it.
float Soft::product(float a, float b) {
    const float c = a * b;
    return std::isnan(c) ? sse_nan(a, b) : c;
}

float Soft::quotient(float e, float l) {
    const float c = e / l;
    return std::isnan(c) ? sse_nan(e, l) : c;
}

float Soft::det(Matrix& a, int n) { return det_with<Soft>(a, n); }

}  // namespace solver
