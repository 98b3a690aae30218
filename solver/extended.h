// SPDX-License-Identifier: MIT
#pragma once

#include "solver/matrix.h"

namespace solver {

// The arithmetic whose bits depend on the processor: the condensation step
// in the x87 extended format, and the binary32 product and quotient with
// the NaNs x86-64 makes. Two implementations give the same bits; CMake
// builds the program with one of them (solver/extended_chosen.h).

// long double as the x87 has it (solver/extended_x87.cpp): x86-64 only.
struct X87 {
    // (p*q - r*s) / q with a 64-bit significand, each operation rounding to
    // it, then rounded to binary32 once.
    static float condense(float p, float q, float r, float s);
    // out[s] = condense(below[s + 1], top[1], top[s + 1], below[1]) for s
    // from 1 to k - 1: one row of the condensed block.
    static void condense_row(const Vector& below, const Vector& top, int k, Vector& out);
    // Rows 1 to k - 1 so, where they stand (det_steps::condense_in_place): what
    // det calls, once a block.
    static void condense_block(Matrix& a, int k);
    // a * b and e / l in binary32.
    static float product(float a, float b);
    static float quotient(float e, float l);
    // det over this arithmetic (solver/det_with.h), made where the steps
    // above are defined, so that they are inlined into its loop.
    static float det(Matrix& a, int n);
};

// The same bits from 64- and 128-bit integers and binary64, on any
// processor (solver/extended_soft.cpp).
struct Soft {
    static float condense(float p, float q, float r, float s);
    static void condense_row(const Vector& below, const Vector& top, int k, Vector& out);
    static void condense_block(Matrix& a, int k);
    static float product(float a, float b);
    static float quotient(float e, float l);
    static float det(Matrix& a, int n);
};

}  // namespace solver
