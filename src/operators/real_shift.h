// When a shift counts as real: its imaginary part below a threshold, tested
// strictly, so that a NaN imaginary part counts as complex.
#ifndef TOLVANE_OPERATORS_REAL_SHIFT_H
#define TOLVANE_OPERATORS_REAL_SHIFT_H

#include <cmath>

// The dense general operator, and the general driver's back-transform.
const double dense_real_shift_limit = 1e-16;
// The sparse operators.
const double sparse_real_shift_limit = 1e-17;

inline bool is_real_shift(double sigmai, double limit) { return std::abs(sigmai) < limit; }

#endif
