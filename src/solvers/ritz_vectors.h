// Eigenvalues of a real Schur form and their agreement with ARPACK's
// converged Ritz values.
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

#endif
