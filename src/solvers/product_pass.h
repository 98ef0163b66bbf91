// The pass over every result of the operator: the scaling that keeps ARPACK's
// tests relative, and the refusal of non-finite values.
#ifndef TOLVANE_SOLVERS_PRODUCT_PASS_H
#define TOLVANE_SOLVERS_PRODUCT_PASS_H

// The exact power of two c that brings r = ||y|| / ||x|| near 1, for an
// operator OP whose size is r^power (power 2 when y is the first half of a
// Gram product), when r is finite and non-zero and r^power lies outside
// [2^-20, 2^100]; 1 otherwise, so that problems of ordinary scale run exactly
// as they are. Below the window ARPACK's convergence test turns absolute;
// above it nothing goes wrong until products of entries overflow, far
// beyond 2^100, so large operators (a shift-and-invert solve with the shift
// close to an eigenvalue among them) keep ARPACK's own path.
double balancing_scale(const double* x, int nx, const double* y, int ny, int power);

// Multiplies y by scale (skipped when it is 1) and tells whether every entry
// is finite, in one branch-free pass.
bool scale_and_test_finite(double* y, int n, double scale);

// Every entry is zero.
bool is_zero_vector(const double* y, int n);

#endif
