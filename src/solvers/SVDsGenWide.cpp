/*
 * Runs the tall driver on AA' by swapping its two products and which side takes the Gram
 * eigenvectors.
 */
#include "solvers/SVDsGenWide.h"

SVDsGenWide::SVDsGenWide(int nrow_, int ncol_, int k, int nu_, int nv_, int ncv_, MatOp* op_,
                         double tol_, int maxitr_)
    : SVDsGenTall(ncol_, nrow_, k, nu_, nv_, ncv_, op_, tol_, maxitr_) {
    // The base took the sides swapped, so that n is the row count and work holds ncol values; the
    // true dimensions return here.
    nrow = nrow_;
    ncol = ncol_;
}

void SVDsGenWide::other_prod(const double* x, double* y) { op->trans_prod(x, y); }

void SVDsGenWide::adjoint_prod(const double* x, double* y) { op->prod(x, y); }

SEXP SVDsGenWide::extract() {
    if (!report_convergence()) return result(R_NilValue, R_NilValue, R_NilValue);
    take_singular_values();
    Rcpp::Shield<SEXP> u(gram_vectors(nu));
    Rcpp::Shield<SEXP> v(other_vectors(nv));
    return result(d, u, v);
}
