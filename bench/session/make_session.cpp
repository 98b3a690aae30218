// SPDX-License-Identifier: MIT
// Writes a piped session of N order-9 systems with decimal entries to
// stdout: the order, nine rows of A, the row of B, and 'c' at the menu.
// The same N always gives the same bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// A decimal with `decimals` places in [-limit, limit], from the generator's
// integers alone so that it does not depend on the library's distributions.
void append_decimal(std::string& out, std::mt19937& random, int limit, int decimals) {
    int scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    const auto span = static_cast<std::uint32_t>(2 * limit * scale + 1);
    const int value = static_cast<int>(random() % span) - limit * scale;
    const int whole = std::abs(value) / scale;
    const int fraction = std::abs(value) % scale;
    char text[32];
    std::snprintf(text, sizeof text, "%s%d.%0*d", value < 0 ? "-" : "", whole, decimals, fraction);
    out += text;
}

}  // namespace

int main(int argc, char** argv) {
    const long systems = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
    std::mt19937 random(20261222U);
    std::string out;
    for (long s = 0; s < systems; ++s) {
        out += "9\n";
        for (int row = 0; row < 9; ++row) {
            for (int column = 0; column < 9; ++column) {
                if (column > 0) {
                    out += ' ';
                }
                append_decimal(out, random, 10, 2);
            }
            out += '\n';
        }
        for (int row = 0; row < 9; ++row) {
            if (row > 0) {
                out += ' ';
            }
            append_decimal(out, random, 100, 3);
        }
        out += "\nc";
        if (out.size() > (1U << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
