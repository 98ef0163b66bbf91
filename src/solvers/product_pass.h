// The pass over every result of the operator: the scaling that keeps ARPACK's
// tests relative, and the refusal of non-finite values.
#ifndef TOLVANE_SOLVERS_PRODUCT_PASS_H
#define TOLVANE_SOLVERS_PRODUCT_PASS_H

// The exact power of two c that brings ||y|| / ||x|| near 1 when that ratio
// is finite, non-zero and outside [2^-20, 2^20]; 1 otherwise, so that
// problems of ordinary scale run exactly as they are.
double balancing_scale(const double* x, int nx, const double* y, int ny);

// Multiplies y by scale (skipped when it is 1) and tells whether every entry
// is finite, in one branch-free pass.
bool scale_and_test_finite(double* y, int n, double scale);

// Every entry is zero.
bool is_zero_vector(const double* y, int n);

#endif
