// Dense symmetric operator over one stored triangle of an n x n array.
#ifndef TOLVANE_OPERATORS_MATOP_SYMMATRIX_H
#define TOLVANE_OPERATORS_MATOP_SYMMATRIX_H

#include <RcppEigen.h>

#include "operators/MatOp.h"

// Products run BLAS dsymv on R's memory in place and read only the stored
// triangle; with can_shift the constructor factors A - sigma I once and every
// shift_solve reuses the factors. The R object is never written.
class MatOp_symmatrix : public MatOp {
  public:
    // mat: an R double vector of at least n * n values, column-major;
    // uplo: 'L' or 'U', the triangle that holds A.
    MatOp_symmatrix(SEXP mat, int n, char uplo, double sigma, bool can_shift);
    ~MatOp_symmatrix() override {}

    void prod(const double* x, double* y) override;
    void trans_prod(const double* x, double* y) override;
    void shift_solve(const double* x, double* y) override;

  protected:
    const double* mat_ptr;
    Eigen::Map<const Eigen::MatrixXd> mat;
    const char uplo;
    Eigen::PartialPivLU<Eigen::MatrixXd> solver;

  private:
    void factorize();
};

#endif
