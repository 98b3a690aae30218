// SPDX-License-Identifier: MIT
#include "solver/x86_nans.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "binary32/binary32.h"

namespace solver::x86_nans {

namespace {

using binary32::bits_of;
using binary32::float_of;
using binary32::is_nan;
using binary32::kFraction;
using binary32::kInfinity;
using binary32::kQuiet;
using binary32::kSign;
using std::uint32_t;
using std::uint64_t;

// What x86 makes of an invalid operation (0 * INF, INF - INF, 0 / 0,
// INF / INF), in the x87 and in SSE alike: the negative default NaN. An
// arm64 makes a positive one.
constexpr uint32_t kDefaultNan = kSign | kInfinity | kQuiet;

// ---- The special steps. No finite non-zero value is rounded in them
// (the result is an infinity or a NaN), so binary64 does the arithmetic of
// the x87 exactly, and only the NaNs are the x87's own, chosen here: a
// double stands for a NaN by the float's sign and payload in its top bits.

constexpr uint64_t kWideSign = uint64_t{1} << 63;
constexpr uint64_t kWideInfinity = uint64_t{0x7FF} << 52;
constexpr uint64_t kWideQuiet = uint64_t{1} << 51;
// A binary32 fraction's place in a binary64 one.
constexpr int kWidening = 52 - binary32::kFractionBits;

uint64_t wide_bits_of(double v) {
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
    return double_of((uint64_t{b & kSign} << 32) | kWideInfinity | kWideQuiet | (uint64_t{b & kFraction} << kWidening));
}

float narrow(double v) {
    const uint64_t b = wide_bits_of(v);
    if (!std::isnan(v)) {
        return static_cast<float>(v);
    }
    return float_of(static_cast<uint32_t>((b & kWideSign) >> 32) | kInfinity | kQuiet |
                    static_cast<uint32_t>((b >> kWidening) & kFraction));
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
    const uint64_t x = wide_bits_of(a);
    const uint64_t y = wide_bits_of(b);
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

}  // namespace

// SSE's choice, operand by operand as the instruction has them.
float sse_nan(float first, float second) {
    const uint32_t a = bits_of(first);
    const uint32_t b = bits_of(second);
    return float_of(is_nan(a) ? a | kQuiet : is_nan(b) ? b | kQuiet : kDefaultNan);
}

float x87_special_step(float p, float q, float r, float s) {
    // As the x87 has it: p*q, r*s, their difference, over q. An infinite
    // q makes p*q infinite or NaN, and q = 0 makes the quotient so; an
    // infinite p, r or s makes the difference infinite or NaN.
    const double wide_q = widen(q);
    return narrow(over(minus(times(widen(p), wide_q), times(widen(r), widen(s))), wide_q));
}

}  // namespace solver::x86_nans
