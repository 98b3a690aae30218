// SPDX-License-Identifier: MIT
// Writes a piped session of N order-9 systems with decimal entries to
// stdout: the order, nine rows of A, the row of B, and 'c' at the menu.
// The same N always gives the same bytes. "make_session N singular" writes
// N exactly singular systems instead: integers and quarters, one row an
// integer combination of two others, B in the span for every other system
// and off it for the rest.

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

// Entries in quarters, as q / 4: binary32 holds these and their sums
// exactly, so the dependence typed is the dependence stored.
void append_quarters(std::string& out, long q) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(q) / 4.0);
    out += text;
}

void append_singular(std::string& out, std::mt19937& random, bool consistent) {
    long a[9][9];
    const int dependent = static_cast<int>(random() % 9);
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 9; ++column) {
            const long whole = static_cast<long>(random() % 19) - 9;
            // A third of the entries are halves or quarters.
            a[row][column] = random() % 3 == 0 ? static_cast<long>(random() % 73) - 36 : 4 * whole;
        }
    }
    const int p = (dependent + 1 + static_cast<int>(random() % 8)) % 9;
    int q = (dependent + 1 + static_cast<int>(random() % 8)) % 9;
    if (q == p) {
        q = (q + 1) % 9 == dependent ? (q + 2) % 9 : (q + 1) % 9;
    }
    const long alpha = static_cast<long>(random() % 5) - 2;
    const long beta = random() % 2 == 0 ? 1 : -1;
    for (int column = 0; column < 9; ++column) {
        a[dependent][column] = alpha * a[p][column] + beta * a[q][column];
    }
    long b[9];
    for (int row = 0; row < 9; ++row) {
        b[row] = 0;
    }
    for (int column = 0; column < 9; ++column) {
        const long x = static_cast<long>(random() % 7) - 3;
        for (int row = 0; row < 9; ++row) {
            b[row] += a[row][column] * x;
        }
    }
    if (!consistent) {
        b[dependent] += 4;  // breaks the one relation among the rows
    }
    out += "9\n";
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 9; ++column) {
            if (column > 0) {
                out += ' ';
            }
            append_quarters(out, a[row][column]);
        }
        out += '\n';
    }
    for (int row = 0; row < 9; ++row) {
        if (row > 0) {
            out += ' ';
        }
        append_quarters(out, b[row]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long systems = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
    const bool singular = argc > 2 && std::string(argv[2]) == "singular";
    std::mt19937 random(20261222U);
    std::string out;
    for (long s = 0; s < systems; ++s) {
        if (singular) {
            append_singular(out, random, s % 2 == 0);
            out += "\nc";
            continue;
        }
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
