// Eigenvalues of a real Schur form, their agreement with ARPACK's converged
// Ritz values, and their eigenvectors carried back through a basis.
#ifndef TOLVANE_SOLVERS_RITZ_VECTORS_H
#define TOLVANE_SOLVERS_RITZ_VECTORS_H

#include <RcppEigen.h>

#include <vector>

#include "solvers/complex_results.h"

// The eigenvalues of the quasi-triangular T in the order of its diagonal: a
// 2 x 2 block (subdiagonal entry not below 1e-16 in magnitude) gives a
// conjugate pair, the positive imaginary part first.
void schur_eigenvalues(const Eigen::MatrixXd& T, ComplexList& S);

// The increasing positions of S that belong to the Ritz values R: each Ritz
// value takes the nearest Schur eigenvalue not yet taken, within 1e-8 times
// the largest modulus in S (so that a value at 0 finds its match too). A
// conjugate pair is kept whole, both positions, and takes up to two Ritz
// values; so the list holds at most one entry more than R for each pair
// that only one Ritz value took.
void match_ritz_values(const ComplexList& R, const ComplexList& S, std::vector<int>& index);

// Keeps the entries index[p] whose passed[p] is set; a conjugate pair of S
// stays only when both its members pass, so that it is never split.
void keep_passed(const ComplexList& S, const std::vector<char>& passed, std::vector<int>& index);

// Q Z, with real products for the real and imaginary parts of Z, so that the
// columns of a conjugate pair stay exact conjugates.
Eigen::MatrixXcd real_times_complex(const Eigen::Ref<const Eigen::MatrixXd>& Q,
                                    const Eigen::MatrixXcd& Z);

#endif
