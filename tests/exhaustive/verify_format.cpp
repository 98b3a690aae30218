// SPDX-License-Identifier: MIT
// The exhaustive check of the "%g" text: every finite non-zero binary32
// pattern against std::to_chars(v, general, 6), on all cores; zeros,
// infinities and NaNs against their fixed texts. Prints what it checked and
// the first mismatches; exits 1 on any mismatch.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "exhaustive_check.h"
#include "text/numbers.h"

namespace {

// Walks all 2^32 bit patterns, turns each into a float and compares format_g's text with one made
// independently. The patterns are split among threads in slices, each thread counting into its own
// tally until the sums are joined. Both the mismatches and the number of finite values decide the
// exit code.
constexpr std::uint64_t kPatterns = std::uint64_t{1} << 32;

// The view returned points either at a literal or into the caller's buffer, so the buffer must
// outlive it. The class is read from the bits: with the sign bit masked off, zero is 0, infinity
// is 0x7F800000 and any larger value is a NaN. Both zeros give "0", without a sign.
std::string_view expected_text(float v, std::uint32_t bits, char* buffer) {
    const std::uint32_t magnitude = bits & 0x7FFFFFFFU;
    const bool negative = (bits >> 31) != 0;
    if (magnitude == 0) {
        return "0";
    }
    if (magnitude == 0x7F800000U) {
        return negative ? "-INF" : "+INF";
    }
    if (magnitude > 0x7F800000U) {
        return negative ? "-NAN" : "+NAN";
    }
    // Six significant digits in general form, as "%g" has by default: 100000 stays "100000", while
    // 1000000 becomes "1e+06".
    const auto result = std::to_chars(buffer, buffer + text::kNumberText, v, std::chars_format::general, 6);
    return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

struct Tally {
    std::uint64_t finite = 0;
    std::uint64_t special = 0;
    std::uint64_t mismatches = 0;

    Tally& operator+=(const Tally& other) {
        finite += other.finite;
        special += other.special;
        mismatches += other.mismatches;
        return *this;
    }
};

void one(std::uint32_t bits, Tally& tally, exhaustive_check::Shown& shown) {
    float v = 0.0F;
    // Copying the bytes keeps the pattern exactly, where a numeric conversion would turn the
    // integer into a different float.
    std::memcpy(&v, &bits, sizeof v);
    // Two buffers, because both texts must still stand when they are compared and reported.
    char want_buffer[text::kNumberText];
    char got_buffer[text::kNumberText];
    const std::string_view want = expected_text(v, bits, want_buffer);
    const std::string_view got = text::format_g(v, got_buffer);
    const std::uint32_t magnitude = bits & 0x7FFFFFFFU;
    ++(magnitude != 0 && magnitude < 0x7F800000U ? tally.finite : tally.special);
    if (got == want) {
        return;
    }
    ++tally.mismatches;
    shown.add([&] {
        char line[128];
        (void)std::snprintf(line, sizeof line, "0x%08x: expected \"%.*s\", got \"%.*s\"", static_cast<unsigned>(bits),
                            static_cast<int>(want.size()), want.data(), static_cast<int>(got.size()), got.data());
        return std::string(line);
    });
}

}  // namespace

int main() {
    Tally total;
    exhaustive_check::Shown shown;
    const exhaustive_check::Run run = exhaustive_check::on_all_cores(
        kPatterns, total, [&shown](std::uint64_t first, std::uint64_t end, Tally& tally) {
            // The counter is 64 bits wide because the last slice ends at 2^32, which a 32-bit
            // counter would wrap past and never reach.
            for (std::uint64_t pattern = first; pattern < end; ++pattern) {
                one(static_cast<std::uint32_t>(pattern), tally, shown);
            }
        });
    shown.print();
    std::printf(
        "checked %llu finite non-zero values and %llu zeros, infinities and NaNs on %u threads in %.1f s: %llu "
        "mismatches\n",
        static_cast<unsigned long long>(total.finite), static_cast<unsigned long long>(total.special), run.threads,
        run.seconds, static_cast<unsigned long long>(total.mismatches));
    // Each sign has 0x7F800000 - 1 = 2139095039 finite non-zero patterns, twice that being
    // 4278190078. The other 16777218 are two zeros, two infinities and the NaNs.
    return total.mismatches == 0 && total.finite == 4278190078ULL ? 0 : 1;
}
