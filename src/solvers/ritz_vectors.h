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

// The increasing positions of S whose eigenvalue agrees with one of the Ritz
// values R (a distance of at most 1e-8 times the largest Ritz modulus, so
// that a value at 0 finds its match too). Both members of a conjugate pair
// are kept together; matching stops once R.size() positions are kept, so the
// list ends with at most R.size() + 1 entries when a pair comes last.
void match_ritz_values(const ComplexList& R, const ComplexList& S, std::vector<int>& index);

#endif
