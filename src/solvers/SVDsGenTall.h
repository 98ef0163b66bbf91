// Singular values of a general m x n operator with m > n, through the
// eigenvalues of A'A.
#ifndef TOLVANE_SOLVERS_SVDSGENTALL_H
#define TOLVANE_SOLVERS_SVDSGENTALL_H

#include <vector>

#include "solvers/SVDsSym.h"

// ARPACK runs on A'A of order ncol, applied as A'(A x) through the scratch
// array work, so the Gram matrix is never formed and nothing is allocated per
// request. Its eigenvectors are the right singular vectors; the left ones are
// A v / d. The singular values are the square roots of its eigenvalues, a
// slightly negative eigenvalue of a rank-deficient A counting as 0.
class SVDsGenTall : public SVDsSym {
  public:
    SVDsGenTall(int nrow, int ncol, int k, int nu, int nv, int ncv, MatOp* op, double tol,
                int maxitr);

    SEXP extract() override;

  protected:
    // The operator's own dimensions.
    int nrow;
    int ncol;
    // The intermediate vector of the two-step product: max(nrow, ncol) values.
    std::vector<double> work;

    // y = A'(scale A x) through work; Eigs scales y once more.
    void apply_op(const double* x, double* y) override;
    // The scale is chosen from the intermediate product A x, since the Gram
    // product of an operator far from unit scale overflows or underflows.
    void start_product(const double* x, double* y) override;

    // The product that carries an eigenvector of the Gram operator to the
    // other side: y = A x here.
    virtual void other_prod(const double* x, double* y);
    // The product back from the other side: y = A' x here.
    virtual void adjoint_prod(const double* x, double* y);

    // Sorts the eigenvalues greatest first and makes d their square roots.
    void take_singular_values();

    // A singular value at or below this one is numerically zero.
    double zero_limit() const;

    // The eigenvectors of the Gram operator in the order of d, min(nconv,
    // count) of them (NULL when count < 1). Those of numerically zero values
    // are made orthonormal to the columns before them: with the rest of the
    // spectrum that far below the largest value, the Gram products hold
    // underflowed entries and ARPACK's vectors can lose their unit length.
    SEXP gram_vectors(int count);

    // NULL when count < 1, else the max(nrow, ncol) x min(nconv, count) matrix
    // whose column i is other_prod(eigenvector of position i) / d[i]; where
    // d[i] is numerically zero, an orthonormal completion of the columns
    // before it.
    SEXP other_vectors(int count);
};

#endif
