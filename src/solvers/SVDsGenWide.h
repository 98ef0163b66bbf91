// Singular values of a general m x n operator with m <= n, through the
// eigenvalues of AA'.
#ifndef TOLVANE_SOLVERS_SVDSGENWIDE_H
#define TOLVANE_SOLVERS_SVDSGENWIDE_H

#include "solvers/SVDsGenTall.h"

// The tall driver with the sides exchanged: ARPACK runs on AA' of order nrow,
// applied as A(A' x); its eigenvectors are the left singular vectors and the
// right ones are A' u / d.
class SVDsGenWide : public SVDsGenTall {
  public:
    SVDsGenWide(int nrow, int ncol, int k, int nu, int nv, int ncv, MatOp* op, double tol,
                int maxitr);

    SEXP extract() override;

  protected:
    // y = A' x.
    void other_prod(const double* x, double* y) override;
    // y = A x.
    void adjoint_prod(const double* x, double* y) override;
};

#endif
