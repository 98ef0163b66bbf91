/*
 * Turns the converged eigenpairs of a Lanczos run into singular triplets and packs them into an R
 * list. compute has to run first; extract then checks convergence, sorts the values, copies the
 * vectors out of V and moves the signs. sort_ritz_values fills order, and sorted_vectors relies on
 * it to find the column of each value, because V itself keeps its original column order.
 */
#include "solvers/SVDsSym.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "r_support.h"
#include "solvers/arpack_status.h"

SVDsSym::SVDsSym(int n_, int k, int nu_, int nv_, int ncv_, MatOp* op_, double tol_, int maxitr_)
    : EigsSym(n_, k, ncv_, op_, "LM", 1, 'I', tol_, maxitr_),
      nu(nu_),
      nv(nv_),
      d(alloc_vector(REALSXP, 0)),
      order(alloc_vector(INTSXP, 0)) {}

void SVDsSym::compute() { Eigs::compute(nu > 0 || nv > 0); }

bool SVDsSym::report_convergence() {
    const int nconv_ = nconv();
    if (nconv_ < 1) {
        r_warning("no converged singular values found");
        return false;
    }
    if (nconv_ < nev) warn_fewer_converged(nconv_, nev, ValueKind::singular_values);
    return true;
}

void SVDsSym::sort_ritz_values(bool (*greater)(const ValueIndex&, const ValueIndex&)) {
    const int nconv_ = nconv();
    cut_ritz_values(nconv_);
    std::vector<ValueIndex> pairs(nconv_);
    // Each value travels with its old position: 2, 7, 5 sorted greatest first gives 7, 5, 2 and
    // order 1, 2, 0.
    for (int i = 0; i < nconv_; ++i) pairs[i] = ValueIndex(ritz_values[i], i);
    std::sort(pairs.begin(), pairs.end(), greater);
    order = Rcpp::IntegerVector(alloc_vector(INTSXP, nconv_));
    for (int i = 0; i < nconv_; ++i) {
        ritz_values[i] = pairs[i].first;
        order[i] = pairs[i].second;
    }
}

SEXP SVDsSym::sorted_vectors(int count) {
    if (count < 1) return R_NilValue;
    const int columns = std::min(count, nconv());
    // Nothing below allocates, so out needs no protection here, but the caller has to shield it
    // before its next allocation.
    SEXP out = alloc_zero_matrix(n, columns);
    double* dst = REAL(out);
    for (int j = 0; j < columns; ++j) {
        const double* column = V.begin() + static_cast<R_xlen_t>(n) * order[j];
        std::copy(column, column + n, dst + static_cast<R_xlen_t>(n) * j);
    }
    return out;
}

SEXP SVDsSym::extract() {
    if (!report_convergence()) return result(R_NilValue, R_NilValue, R_NilValue);
    sort_ritz_values(compare_pair_abs_greater);
    // Rcpp vectors share storage on assignment, so the changes to d below reach ritz_values too,
    // and a second extract would divide by scale again.
    d = ritz_values;
    if (scale != 1.0)
        for (double& value : d) value /= scale;

    Rcpp::Shield<SEXP> u(sorted_vectors(nu));
    Rcpp::Shield<SEXP> v(sorted_vectors(nv));
    // v's columns exist for i < min(nv, nconv); the sign moves from the value
    // to the right vector so that A v = d u.
    const int nconv_ = nconv();
    for (int i = 0; i < nconv_; ++i) {
        // For lambda = -3 the value becomes 3 and v = -x, so A v = 3x = d u. A NaN fails the
        // comparison and is left alone.
        if (!(d[i] < 0)) continue;
        d[i] = -d[i];
        // The value is flipped before this test because it must be nonnegative even where no right
        // vector was asked for.
        if (i >= nv) continue;
        double* column = REAL(v) + static_cast<R_xlen_t>(n) * i;
        for (int r = 0; r < n; ++r)
            if (!std::isnan(column[r])) column[r] = -column[r];
    }
    return result(d, u, v);
}

SEXP SVDsSym::result(SEXP d_, SEXP u, SEXP v) {
    Rcpp::Shield<SEXP> nc(int_scalar(nconv())), ni(int_scalar(niter()));
    return build_result(d_, u, v, nc, ni);
}

SEXP SVDsSym::build_result(SEXP d_, SEXP u, SEXP v, SEXP nconv_, SEXP niter_) {
    Rcpp::Shield<SEXP> held_d(d_), held_u(u), held_v(v), nc(nconv_), ni(niter_);
    // An R allocation error in here becomes a C++ exception, so the Shields above are released in
    // order.
    return Rcpp::unwindProtect([&]() -> SEXP {
        static const char* const names[] = {"d", "u", "v", "nconv", "niter"};
        const SEXP elements[] = {d_, u, v, nconv_, niter_};
        SEXP list = PROTECT(Rf_allocVector(VECSXP, 5));
        SEXP list_names = PROTECT(Rf_allocVector(STRSXP, 5));
        for (int i = 0; i < 5; ++i) {
            SET_VECTOR_ELT(list, i, elements[i]);
            SET_STRING_ELT(list_names, i, Rf_mkChar(names[i]));
        }
        Rf_setAttrib(list, R_NamesSymbol, list_names);
        UNPROTECT(2);
        return list;
    });
}
