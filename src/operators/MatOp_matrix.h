// Dense general operator over a column-major array of nrow x ncol doubles.
#ifndef TOLVANE_OPERATORS_MATOP_MATRIX_H
#define TOLVANE_OPERATORS_MATOP_MATRIX_H

#include <RcppEigen.h>

#include "operators/MatOp.h"

// Products run BLAS dgemv on R's memory in place. With can_shift and a square
// A the constructor factors A - sigma I once, over the reals when the shift
// is real (below dense_real_shift_limit) and over the complex numbers
// otherwise, and every shift_solve reuses the factors. The R object is never
// written.
class MatOp_matrix : public MatOp {
  public:
    // mat: an R double matrix of exactly nrow x ncol.
    MatOp_matrix(SEXP mat, int nrow, int ncol, double sigmar, double sigmai, bool can_shift);
    // data: nrow * ncol doubles, column-major, that outlive the operator.
    MatOp_matrix(const double* data, int nrow, int ncol, double sigmar, double sigmai,
                 bool can_shift);
    ~MatOp_matrix() override {}

    void prod(const double* x, double* y) override;
    void trans_prod(const double* x, double* y) override;
    // y = (A - sigma I)^{-1} x, or its real part for a complex sigma.
    void shift_solve(const double* x, double* y) override;

  protected:
    const double* mat_ptr;
    Eigen::Map<const Eigen::MatrixXd> mat;
    Eigen::PartialPivLU<Eigen::MatrixXd> solver;
    Eigen::PartialPivLU<Eigen::MatrixXcd> csolver;
    // Right-hand side of a complex shift-solve, whose imaginary parts stay 0,
    // and its solution; both allocated once, with the factors.
    Eigen::VectorXcd cwork;
    Eigen::VectorXcd csolution;

  private:
    bool real_shift() const;
    void factorize();
    void gemv(const char* trans, const double* x, double* y) const;
};

#endif
