// SPDX-License-Identifier: MIT
#include "solver/filter_lanes.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "solver/filter_steps.h"
#include "solver/x86_64/avx2.h"

namespace solver::filter_lanes {

namespace {

using filter_steps::kPrime;
using filter_steps::Lanes;

// The shared source in one AVX2 register, its 32-bit products in the lanes:
// everything it calls is inlined into it, so only this function holds AVX2
// instructions, and only a processor that has them calls it.
[[gnu::target("avx2")]] bool regular_avx2(const Matrix& a, int n) {
    return filter_steps::regular_of_order<filter_steps::Multiplies>(a, n);
}

// SSE2 has no 32-bit product of 32-bit lanes; pmaddwd makes x0 y0 + x1 y1
// of each lane's two 16-bit halves, signed. Every residue is below 2^15,
// 3p - lead too, so with row | top << 16 against t | (3p - lead) << 16 it
// makes the whole of row * t + top * (3p - lead), below 2^31, in one step.
struct PairedWords {
    [[gnu::always_inline]] static void prepare(const Lanes& top, Lanes& prepared) { prepared = top << 16; }
    [[gnu::always_inline]] static void combine(Lanes& row, const Lanes& /*top*/, const Lanes& prepared, std::uint32_t t,
                                               std::uint32_t lead) {
        // t | (3p - lead) << 16 in the vector registers, lead taken there
        // from memory: a move to them from a general register is slow.
        const __m128i by = _mm_sub_epi32(_mm_set1_epi32(static_cast<int>(t | (3 * kPrime << 16))),
                                         _mm_slli_epi32(_mm_set1_epi32(static_cast<int>(lead)), 16));
        __m128i halves[2];  // NOLINT(cppcoreguidelines-avoid-c-arrays,hicpp-avoid-c-arrays,modernize-avoid-c-arrays)
        __m128i tops[2];    // NOLINT(cppcoreguidelines-avoid-c-arrays,hicpp-avoid-c-arrays,modernize-avoid-c-arrays)
        std::memcpy(&halves, &row, sizeof row);
        std::memcpy(&tops, &prepared, sizeof prepared);
        for (std::size_t k = 0; k < 2; ++k) {
            halves[k] = _mm_madd_epi16(_mm_or_si128(halves[k], tops[k]), by);
        }
        std::memcpy(&row, &halves, sizeof row);
    }
};

bool regular_sse2(const Matrix& a, int n) { return filter_steps::regular_of_order<PairedWords>(a, n); }

}  // namespace

Entry lanes() { return x86::avx2_taken() ? regular_avx2 : nullptr; }

Entry fallback() { return regular_sse2; }

}  // namespace solver::filter_lanes
