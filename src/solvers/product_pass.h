// The pass over every result of the operator: the scaling that keeps ARPACK's
// tests relative, and the refusal of non-finite values.
#ifndef TOLVANE_SOLVERS_PRODUCT_PASS_H
#define TOLVANE_SOLVERS_PRODUCT_PASS_H

// The exact power of two c by which OP is applied, for an operator whose size
// is r^power with r = ||y|| / ||x|| (power 2 when y is the first half of a
// Gram product). It is 1 when r is not finite or zero, or r^power lies in
// [2^-20, 2^400], so that problems of ordinary scale run exactly as they are.
// Otherwise it brings c OP near 2^200, or a Gram operator (c A)'(c A) near 1,
// and makes the factor of the whole operator an even power of two.
//
// Below the window ARPACK's convergence test turns absolute. Above it nothing
// goes wrong until squares of entries overflow, near 2^511: the Hessenberg
// and Schur routines form such squares, and r can fall short of the largest
// Ritz value by a factor of about sqrt(n). An operator is brought high in the
// window rather than to unit size because its Ritz values can span many
// orders (in shift-and-invert mode next to an eigenvalue they do): below the
// absolute floor of the convergence test, about 2^-35, the smaller ones would
// pass it before they have converged.
double balancing_scale(const double* x, int nx, const double* y, int ny, int power);

// Multiplies y by scale (skipped when it is 1) and tells whether every entry
// is finite, in one branch-free pass.
bool scale_and_test_finite(double* y, int n, double scale);

// Every entry is zero.
bool is_zero_vector(const double* y, int n);

#endif
