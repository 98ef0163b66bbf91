#include "solvers/SVDsGenTall.h"

#include <algorithm>
#include <cmath>

#include "r_support.h"
#include "solvers/orthonormal_columns.h"
#include "solvers/product_pass.h"
#include "solvers/sizes.h"

namespace {

// The scratch length is the longer side, at least the ARPACK dimension that
// the base has already checked; refused anyway rather than handed to the
// allocator as a huge unsigned size.
int checked_work_length(int length) {
    check_nonnegative("the longer side", length);
    return length;
}

// A singular value at most this fraction of the largest counts as zero for
// the other side's vectors. The eigenvalues of the Gram operator carry an
// absolute error of a few units of rounding of the largest one, so below
// 2^-40 of it (about 4096 roundings) an eigenvalue, and its square root,
// tells nothing, and A v / d would be a vector far from unit length.
const double zero_singular_value_fraction = 1.0 / 1048576;  // 2^-20

}  // namespace

SVDsGenTall::SVDsGenTall(int nrow_, int ncol_, int k, int nu_, int nv_, int ncv_, MatOp* op_,
                         double tol_, int maxitr_)
    : SVDsSym(ncol_, k, nu_, nv_, ncv_, op_, tol_, maxitr_),
      nrow(nrow_),
      ncol(ncol_),
      work(checked_work_length(nrow_)) {}

void SVDsGenTall::apply_op(const double* x, double* y) {
    other_prod(x, work.data());
    if (scale != 1.0 && !scale_and_test_finite(work.data(), static_cast<int>(work.size()), scale))
        refuse_non_finite();
    adjoint_prod(work.data(), y);
}

void SVDsGenTall::start_product(const double* x, double* y) {
    const int length = static_cast<int>(work.size());
    other_prod(x, work.data());
    if (!scale_and_test_finite(work.data(), length, 1.0)) refuse_non_finite();
    scale = balancing_scale(x, n, work.data(), length, 2);
    if (scale != 1.0) scale_and_test_finite(work.data(), length, scale);
    adjoint_prod(work.data(), y);
    finish_product(y);
}

void SVDsGenTall::other_prod(const double* x, double* y) { op->prod(x, y); }

void SVDsGenTall::adjoint_prod(const double* x, double* y) { op->trans_prod(x, y); }

void SVDsGenTall::take_singular_values() {
    sort_ritz_values(compare_pair_value_greater);
    Rcpp::NumericVector values(alloc_vector(REALSXP, ritz_values.size()));
    // The Gram operator is scale^2 A'A.
    for (R_xlen_t i = 0; i < values.size(); ++i) {
        const double theta = ritz_values[i];
        values[i] = std::sqrt(theta > 0.0 ? theta : 0.0) / scale;
    }
    d = values;
}

double SVDsGenTall::zero_limit() const {
    return d.size() > 0 ? d[0] * zero_singular_value_fraction : 0.0;
}

SEXP SVDsGenTall::gram_vectors(int count) {
    SEXP out = sorted_vectors(count);
    if (out == R_NilValue) return out;
    const int columns = Rf_ncols(out);
    const double limit = zero_limit();
    for (int i = 0; i < columns; ++i)
        if (d[i] <= limit) complete_orthonormal_column(REAL(out), n, i);
    return out;
}

SEXP SVDsGenTall::other_vectors(int count) {
    if (count < 1) return R_NilValue;
    const int columns = std::min(nconv(), count);
    const int rows = std::max(nrow, ncol);
    checked_count("max(m, n) * number of singular vectors", static_cast<long long>(rows) * columns);
    Rcpp::Shield<SEXP> out(alloc_zero_matrix(rows, columns));
    const double limit = zero_limit();
    for (int i = 0; i < columns; ++i) {
        double* column = REAL(out) + static_cast<R_xlen_t>(rows) * i;
        other_prod(V.begin() + static_cast<R_xlen_t>(n) * order[i], column);
        if (d[i] <= limit)
            complete_orthonormal_column(REAL(out), rows, i);
        else
            for (int r = 0; r < rows; ++r) column[r] /= d[i];
    }
    return out;
}

SEXP SVDsGenTall::extract() {
    if (!report_convergence()) return result(R_NilValue, R_NilValue, R_NilValue);
    take_singular_values();
    Rcpp::Shield<SEXP> v(gram_vectors(nv));
    Rcpp::Shield<SEXP> u(other_vectors(nu));
    return result(d, u, v);
}
