// SPDX-License-Identifier: MIT
// Each tests/program/transcripts/NAME.in is piped into the real program, whose
// output must match NAME.out byte for byte, with exit status 0 and nothing
// on standard error.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "process.h"
#include "text_checks.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> transcript_names() {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(TRANSCRIPT_DIR)) {
        if (item.path().extension() == ".in") {
            names.push_back(item.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class Transcript : public ::testing::TestWithParam<std::string> {};

TEST_P(Transcript, MatchesByteForByte) {
    const fs::path base = fs::path(TRANSCRIPT_DIR) / GetParam();
    const std::string expected = checks::file_text(base.string() + ".out");
    ASSERT_FALSE(expected.empty()) << "no " << base << ".out";
    const process::Result result = process::run_piped(CRAMER_BINARY, checks::file_text(base.string() + ".in"));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, expected);
    EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(Piped, Transcript, ::testing::ValuesIn(transcript_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
