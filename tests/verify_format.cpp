// SPDX-License-Identifier: MIT
// The exhaustive check of the "%g" text: every finite non-zero binary32
// pattern against std::to_chars(v, general, 6), on all cores; zeros,
// infinities and NaNs against their fixed texts. Prints what it checked and
// the first mismatches; exits 1 on any mismatch.

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "text/numbers.h"

namespace {

// Walks all 2^32 bit patterns, turning each into a float and comparing text::format_g with a
// reference text. Threads run the same Check, claiming slices of patterns from an atomic counter
// and counting privately until they merge their tallies under the mutex. main joins them before it
// reads the totals, which are unguarded, and then derives the exit status from them.
constexpr std::uint64_t kPatterns = std::uint64_t{1} << 32;
constexpr std::uint64_t kSlice = std::uint64_t{1} << 20;
constexpr std::size_t kShown = 10;

// The returned view points either at a literal or into buffer, so buffer must outlive it. Zeros,
// infinities and NaNs are settled from the bits first, because std::to_chars would write forms
// such as "-0" and "inf".
std::string_view expected_text(float v, std::uint32_t bits, char* buffer) {
    const std::uint32_t magnitude = bits & 0x7FFFFFFFU;
    const bool negative = (bits >> 31) != 0;
    if (magnitude == 0) {
        return "0";
    }
    if (magnitude == 0x7F800000U) {
        return negative ? "-INF" : "+INF";
    }
    // Above the infinity pattern the exponent is all ones and the fraction is not zero, as in
    // 0x7FC00000: a NaN, whose sign bit still picks the text.
    if (magnitude > 0x7F800000U) {
        return negative ? "-NAN" : "+NAN";
    }
    const auto result = std::to_chars(buffer, buffer + text::kNumberText, v, std::chars_format::general, 6);
    // std::to_chars writes no terminating null, so the length comes from the end pointer.
    return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

struct Tally {
    std::uint64_t finite = 0;
    std::uint64_t special = 0;
    std::uint64_t mismatches = 0;
};

class Check {
public:
    void run() {
        Tally tally;
        for (;;) {
            const std::uint64_t first = next_.fetch_add(kSlice);
            if (first >= kPatterns) {
                break;
            }
            // No clamp is needed, as kPatterns is exactly 4096 slices. The counter is 64 bits wide
            // because a 32-bit one would wrap to 0 at the end of the last slice and never stop.
            for (std::uint64_t pattern = first; pattern < first + kSlice; ++pattern) {
                one(static_cast<std::uint32_t>(pattern), tally);
            }
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        total_.finite += tally.finite;
        total_.special += tally.special;
        total_.mismatches += tally.mismatches;
    }

    const Tally& total() const { return total_; }
    const std::vector<std::string>& shown() const { return shown_; }

private:
    void one(std::uint32_t bits, Tally& tally) {
        float v = 0.0F;
        std::memcpy(&v, &bits, sizeof v);
        char want_buffer[text::kNumberText];
        char got_buffer[text::kNumberText];
        const std::string_view want = expected_text(v, bits, want_buffer);
        const std::string_view got = text::format_g(v, got_buffer);
        const std::uint32_t magnitude = bits & 0x7FFFFFFFU;
        // Each pattern adds to exactly one of the two counts; a mismatch is counted on top of
        // that.
        ++(magnitude != 0 && magnitude < 0x7F800000U ? tally.finite : tally.special);
        if (got == want) {
            return;
        }
        ++tally.mismatches;
        // Taken only on a mismatch, so matching patterns never wait. run() locks the same mutex
        // only after its loop, so the two locks never nest.
        const std::lock_guard<std::mutex> lock(mutex_);
        if (shown_.size() < kShown) {
            char line[128];
            (void)std::snprintf(line, sizeof line, "0x%08x: expected \"%.*s\", got \"%.*s\"",
                                static_cast<unsigned>(bits), static_cast<int>(want.size()), want.data(),
                                static_cast<int>(got.size()), got.data());
            shown_.emplace_back(line);
        }
    }

    std::atomic<std::uint64_t> next_{0};
    std::mutex mutex_;
    Tally total_;
    std::vector<std::string> shown_;
};

}  // namespace

int main() {
    const auto start = std::chrono::steady_clock::now();
    const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
    Check check;
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
        workers.emplace_back([&check] { check.run(); });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Tally& total = check.total();
    for (const std::string& line : check.shown()) {
        std::printf("%s\n", line.c_str());
    }
    std::printf(
        "checked %llu finite non-zero values and %llu zeros, infinities and NaNs on %u threads in %.1f s: %llu "
        "mismatches\n",
        static_cast<unsigned long long>(total.finite), static_cast<unsigned long long>(total.special), threads, seconds,
        static_cast<unsigned long long>(total.mismatches));
    // 4278190078 is 2 * (0x7F800000 - 1): the magnitudes from 1 up to just below infinity, in both
    // signs. The other 16777218 patterns are the special ones.
    return total.mismatches == 0 && total.finite == 4278190078ULL ? 0 : 1;
}
