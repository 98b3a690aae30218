// SPDX-License-Identifier: MIT
// A floor from first principles for a piped session: start-up, reading
// the whole input in 64 KiB blocks, writing as many bytes as the program
// writes in 64 KiB blocks, and the arithmetic the determinants cannot go
// without: 780 condensation steps a system of order 9 (A with B carried,
// and each A[k] on from where it parts from A), each two products, a
// difference and a product by the reciprocal in binary64. Usage: least
// OUTPUT_BYTES SYSTEMS < session.

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <string>

namespace {

constexpr std::size_t kBlock = 1 << 16;

bool write_all(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size);
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const unsigned long long output = std::strtoull(argv[1], nullptr, 10);
    const long systems = std::strtol(argv[2], nullptr, 10);
    static std::array<char, kBlock> buffer{};
    unsigned checksum = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (n <= 0) {
            break;
        }
        checksum += static_cast<unsigned char>(buffer[0]);
    }
    // 780 steps a system, in rows of eight as the blocks have them at most.
    std::array<double, 9> row{};
    for (std::size_t i = 0; i < row.size(); ++i) {
        row[i] = 1.0 + static_cast<double>(i + checksum % 2) / 8.0;
    }
    const double q = row[0];
    const double reciprocal = 1.0 / q;
    for (long s = 0; s < systems; ++s) {
        for (int step = 0; step < 780; step += 8) {
            const double lead = row[8];
            for (std::size_t i = 0; i < 8; ++i) {
                row[i] = (row[i + 1] * q - row[i] * lead) * reciprocal;
            }
        }
    }
    buffer[0] = row[0] > 0.0 ? 'x' : 'y';
    for (unsigned long long left = output; left > 0;) {
        const std::size_t size = left < kBlock ? static_cast<std::size_t>(left) : kBlock;
        if (!write_all(buffer.data(), size)) {
            return 1;
        }
        left -= size;
    }
    return 0;
}
