#include "operators/MatOp_symmatrix.h"

#include <R_ext/BLAS.h>

#include <algorithm>

#include "operators/dense_checks.h"
#include "operators/finite_check.h"

namespace {

// Validates before the object's data are taken.
const double* checked_data(SEXP mat, int n, char uplo) {
    // Reads the constructor's argument, since the member uplo is initialized only after mat_ptr
    // and mat.
    check_dense_data(mat, n, n);
    if (uplo != 'L' && uplo != 'U') Rcpp::stop("uplo must be 'L' or 'U'");
    return REAL(mat);
}

}  // namespace

MatOp_symmatrix::MatOp_symmatrix(SEXP mat_, int n, char uplo_, double sigma, bool can_shift_)
    : MatOp(n, n, sigma, 0.0, true, can_shift_),
      mat_ptr(checked_data(mat_, n, uplo_)),
      mat(mat_ptr, n, n),
      uplo(uplo_) {
    if (can_shift) factorize();
}

void MatOp_symmatrix::factorize() {
    const int n = ncol;
    Eigen::MatrixXd W(n, n);
    if (uplo == 'L') {
        W.triangularView<Eigen::Lower>() = mat;
        W.triangularView<Eigen::StrictlyUpper>() = mat.transpose();
    } else {
        W.triangularView<Eigen::Upper>() = mat;
        W.triangularView<Eigen::StrictlyLower>() = mat.transpose();
    }
    W.diagonal().array() -= sigmar;
    // W holds the stored triangle and its mirror: the other triangle of the
    // array, never read, may hold anything.
    check_finite_shifted(W);
    solver.compute(W);
}

void MatOp_symmatrix::prod(const double* x, double* y) {
    // BLAS refuses a leading dimension below 1, even for an empty matrix.
    const int n = ncol, lda = std::max(1, ncol), inc = 1;
    const double one = 1.0, zero = 0.0;
    F77_CALL(dsymv)(&uplo, &n, &one, mat_ptr, &lda, x, &inc, &zero, y, &inc FCONE);
}

// A equals its transpose.
void MatOp_symmatrix::trans_prod(const double* x, double* y) { prod(x, y); }

void MatOp_symmatrix::shift_solve(const double* x, double* y) {
    if (!can_shift) Rcpp::stop("this matrix does not support solving linear equation");
    Eigen::Map<const Eigen::VectorXd> x_view(x, ncol);
    Eigen::Map<Eigen::VectorXd> y_view(y, ncol);
    y_view.noalias() = solver.solve(x_view);
}
