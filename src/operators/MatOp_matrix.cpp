#include "operators/MatOp_matrix.h"

#include <R_ext/BLAS.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "operators/dense_checks.h"
#include "operators/finite_check.h"
#include "operators/real_shift.h"
#include "r_support.h"

namespace {

// Only double storage is viewed in place; the storage test comes first so
// that nothing else is read from an object of another type.
const double* checked_matrix_data(SEXP mat, int nrow, int ncol) {
    if (TYPEOF(mat) != REALSXP) {
        if (is_coercible_atomic(mat)) throw std::invalid_argument("Wrong R type for mapped vector");
        throw Rcpp::not_compatible("not compatible with requested type");
    }
    // The exact shape matters because products use nrow as the column stride: a 2 x 3 matrix read
    // as 3 x 2 would mix its columns.
    check_dense_shape(mat, nrow, ncol);
    return REAL(mat);
}

}  // namespace

MatOp_matrix::MatOp_matrix(SEXP mat_, int nrow_, int ncol_, double sigmar_, double sigmai_,
                           bool can_shift_)
    : MatOp_matrix(checked_matrix_data(mat_, nrow_, ncol_), nrow_, ncol_, sigmar_, sigmai_,
                   can_shift_) {}

// Checks nothing about data itself; the caller vouches for its length.
MatOp_matrix::MatOp_matrix(const double* data, int nrow_, int ncol_, double sigmar_, double sigmai_,
                           bool can_shift_)
    : MatOp(nrow_, ncol_, sigmar_, sigmai_, true, can_shift_),
      mat_ptr(data),
      mat(data, nrow_, ncol_) {
    factorize();
}

// The bound is strict: an imaginary part of 1e-17 counts as real, 1e-16 already as complex.
bool MatOp_matrix::real_shift() const { return is_real_shift(sigmai, dense_real_shift_limit); }

void MatOp_matrix::factorize() {
    // A non-square operator is still built and can form products; only a later shift_solve refuses
    // it.
    if (!can_shift || nrow != ncol) return;
    if (real_shift()) {
        // A deep copy, since the shift and the factorization must not touch the mapped R memory.
        Eigen::MatrixXd W = mat;
        W.diagonal().array() -= sigmar;
        check_finite_shifted(W);
        solver.compute(W);
    } else {
        Eigen::MatrixXcd Wc = mat.cast<std::complex<double> >();
        Wc.diagonal().array() -= std::complex<double>(sigmar, sigmai);
        check_finite_shifted(Wc);
        csolver.compute(Wc);
        cwork = Eigen::VectorXcd::Zero(nrow);
        csolution = Eigen::VectorXcd::Zero(nrow);
    }
}

void MatOp_matrix::gemv(const char* trans, const double* x, double* y) const {
    // BLAS rejects a leading dimension below 1 even for an empty matrix.
    const int lda = std::max(1, nrow), inc = 1;
    const double one = 1.0, zero = 0.0;
    // The dimensions passed are those of A for "T" too; dgemv itself swaps the lengths of x and y.
    F77_CALL(dgemv)(trans, &nrow, &ncol, &one, mat_ptr, &lda, x, &inc, &zero, y, &inc FCONE);
}

void MatOp_matrix::prod(const double* x, double* y) { gemv("N", x, y); }

void MatOp_matrix::trans_prod(const double* x, double* y) { gemv("T", x, y); }

void MatOp_matrix::shift_solve(const double* x, double* y) {
    if (nrow != ncol) Rcpp::stop("matrix must be square");
    if (!can_shift) Rcpp::stop("this matrix does not support solving linear equation");
    Eigen::Map<const Eigen::VectorXd> x_view(x, nrow);
    Eigen::Map<Eigen::VectorXd> y_view(y, nrow);
    if (real_shift()) {
        y_view.noalias() = solver.solve(x_view);
    } else {
        // Only the real parts are replaced, so the zeros set in factorize remain as imaginary
        // parts.
        cwork.real() = x_view;
        csolution.noalias() = csolver.solve(cwork);
        y_view = csolution.real();
    }
}
