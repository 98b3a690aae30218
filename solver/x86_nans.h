// SPDX-License-Identifier: MIT
#pragma once

namespace solver::x86_nans {

// The NaNs x86-64 makes, for the software extended arithmetic (which
// rounds as the x87 does on any processor, solver/extended_soft.cpp):
// x86's rules, kept apart from the rounding.

// What SSE's binary32 multiply and divide make when their result is a NaN:
// the first operand's NaN, else the second's, quieted; else (an invalid
// operation) the negative default NaN.
float sse_nan(float first, float second);

// (p*q - r*s) / q as the x87 does it where a NaN or an infinity is among
// p, q, r, s, or q = 0: the x87's choice of NaN at each step.
float x87_special_step(float p, float q, float r, float s);

}  // namespace solver::x86_nans
