/*
 * Computes singular values and vectors by running the symmetric driver on A'A, one product with A
 * and one with its transpose per request. extract takes the square roots first, because
 * other_vectors divides by d. The virtual apply_op and other_prod let a derived driver exchange
 * the two sides.
 */
#include "solvers/SVDsGenTall.h"

#include <algorithm>
#include <cmath>

#include "r_support.h"
#include "solvers/sizes.h"

namespace {

// The scratch length is the longer side, at least the ARPACK dimension that
// the base has already checked; refused anyway rather than handed to the
// allocator as a huge unsigned size.
int checked_work_length(int length) {
    check_nonnegative("the longer side", length);
    return length;
}

}  // namespace

SVDsGenTall::SVDsGenTall(int nrow_, int ncol_, int k, int nu_, int nv_, int ncv_, MatOp* op_,
                         double tol_, int maxitr_)
    : SVDsSym(ncol_, k, nu_, nv_, ncv_, op_, tol_, maxitr_),
      nrow(nrow_),
      ncol(ncol_),
      work(checked_work_length(nrow_)) {}

void SVDsGenTall::apply_op(const double* x, double* y) {
    op->prod(x, work.data());
    op->trans_prod(work.data(), y);
}

void SVDsGenTall::other_prod(const double* x, double* y) { op->prod(x, y); }

void SVDsGenTall::take_singular_values() {
    sort_ritz_values(compare_pair_value_greater);
    // The roots go into a new vector, leaving ritz_values as eigenvalues: 9 and 4 give 3 and 2.
    Rcpp::NumericVector values(alloc_vector(REALSXP, ritz_values.size()));
    for (R_xlen_t i = 0; i < values.size(); ++i) values[i] = std::sqrt(ritz_values[i]);
    d = values;
}

SEXP SVDsGenTall::other_vectors(int count) {
    if (count < 1) return R_NilValue;
    // Only converged vectors can be returned: 3 converged with count 5 gives 3 columns.
    const int columns = std::min(nconv(), count);
    const int rows = std::max(nrow, ncol);
    checked_count("max(m, n) * number of singular vectors", static_cast<long long>(rows) * columns);
    Rcpp::Shield<SEXP> out(alloc_zero_matrix(rows, columns));
    for (int i = 0; i < columns; ++i) {
        double* column = REAL(out) + static_cast<R_xlen_t>(rows) * i;
        other_prod(V.begin() + static_cast<R_xlen_t>(n) * order[i], column);
        // A v has length d for a unit singular vector v, so the division normalises the column.
        for (int r = 0; r < rows; ++r) column[r] /= d[i];
    }
    return out;
}

SEXP SVDsGenTall::extract() {
    if (!report_convergence()) return result(R_NilValue, R_NilValue, R_NilValue);
    take_singular_values();
    Rcpp::Shield<SEXP> v(sorted_vectors(nv));
    Rcpp::Shield<SEXP> u(other_vectors(nu));
    return result(d, u, v);
}
