/*
 * Computes eigenvalues of a symmetric operator, and on request their eigenvectors, with ARPACK's
 * dsaupd and dseupd. Eigs::compute calls aupd until ido reaches 99, then eupd once, and extract
 * turns what they leave behind into the R list. V first holds the Lanczos basis and is then
 * overwritten by the Ritz vectors, so extract has to run after compute. The counts come from
 * iparam, and the values stay in scaled units until extract.
 */
#include "solvers/EigsSym.h"

#include <algorithm>
#include <stdexcept>

#include "r_support.h"
#include "solvers/arpack.h"
#include "solvers/arpack_status.h"
#include "solvers/basis_checks.h"
#include "solvers/compare.h"
#include "solvers/sizes.h"

namespace {

// Sizes are refused before anything is allocated for them.
int checked_basis_size(int n, int nev, int ncv) {
    check_nonnegative("k", nev);
    check_nonnegative("ncv", ncv);
    // The products are formed in 64 bits, where even the largest ncv gives about 4.6e18 and cannot
    // wrap.
    checked_count("ncv * (ncv + 8)", static_cast<long long>(ncv) * (ncv + 8LL));
    return checked_count("n * ncv", static_cast<long long>(n) * ncv);
}

}  // namespace

EigsSym::EigsSym(int n_, int nev_, int ncv_, MatOp* op_, const std::string& which_, int workmode_,
                 char bmat_, double tol_, int maxitr_)
    : Eigs(n_, nev_, ncv_, op_, checked_which(which_, dsaupd_error), workmode_, bmat_, tol_,
           maxitr_) {
    // Must come before the int arithmetic below: ncv = 20 gives lworkl = 20 * 28 = 560, but a
    // large ncv would overflow.
    checked_basis_size(n, nev, ncv);
    // ARPACK is still handed the requested nev, ncv and lworkl.
    const int columns = allocated_basis_size(n, ncv);
    V = Rcpp::NumericMatrix(alloc_zero_matrix(n, columns));
    ritz_values = Rcpp::NumericVector(alloc_vector(REALSXP, std::min(nev, columns)));
    // R leaves a new numeric vector uninitialised.
    std::fill(ritz_values.begin(), ritz_values.end(), 0.0);
    lworkl = ncv * (ncv + 8);
    workl.assign(columns * (columns + 8), 0.0);
}

void EigsSym::aupd() {
    // ARPACK takes every argument by address, so the parameters go in as local copies, while ido,
    // info and the arrays carry state from call to call.
    int bmat_c = bmat_code(), n_c = n, which_c = which_string_to_code(which), nev_c = nev,
        ncv_c = ncv, ldv = n, lworkl_c = lworkl;
    unwind.run([&] {
        dsaupd_c(&ido, &bmat_c, &n_c, &which_c, &nev_c, &tol, resid.data(), &ncv_c, V.begin(), &ldv,
                 iparam, ipntr, workd.data(), workl.data(), &lworkl_c, &info);
    });
}

void EigsSym::eupd() {
    // dsaupd's convergence estimates, and dseupd's results, hold only as far
    // as its basis is orthonormal.
    if (!is_orthonormal(Eigen::Map<const Eigen::MatrixXd>(V.begin(), n, ncv))) {
        eupd_from_orthonormal_basis();
        return;
    }
    std::vector<int> select(ncv);
    int rvec_c = rvec ? 1 : 0, howmny = 0, ldz = n, bmat_c = bmat_code(), n_c = n,
        which_c = which_string_to_code(which), nev_c = nev, ncv_c = ncv, ldv = n, lworkl_c = lworkl;
    // In shift-and-invert mode scale * (A - sigma I)^-1 is the shift-and-invert
    // operator of A / scale at sigma / scale, so dseupd's own back-transform
    // and purification serve at that shift, and extract scales the values
    // back. In regular mode its Ritz values are those of scale * A.
    double sigma = workmode == 3 ? op->sigmar / scale : op->sigmar, tol_c = tol;
    unwind.run([&] {
        // V is passed both as output and as basis, so with rvec set the Ritz vectors replace the
        // basis in place.
        dseupd_c(&rvec_c, &howmny, select.data(), ritz_values.begin(), V.begin(), &ldz, &sigma,
                 &bmat_c, &n_c, &which_c, &nev_c, &tol_c, resid.data(), &ncv_c, V.begin(), &ldv,
                 iparam, ipntr, workd.data(), workl.data(), &lworkl_c, &ierr);
    });
}

void EigsSym::warning(int stage, int info_) {
    if (stage == 1) dsaupd_warning(info_);
}

void EigsSym::error(int stage, int info_) {
    if (stage == 1) dsaupd_error(info_);
    dseupd_error(info_);
}

// With scale = 4 and eigenvalue 2, mode 3 holds 0.5 and multiplies, while regular mode holds 8 and
// divides.
void EigsSym::unscale_ritz_values() {
    for (double& value : ritz_values) value = workmode == 3 ? value * scale : value / scale;
}

// The vector itself becomes "values" in the result, so its length must equal the converged count.
void EigsSym::cut_ritz_values(int count) {
    if (count > ritz_values.size()) throw std::range_error("invalid range");
    Rcpp::NumericVector cut(alloc_vector(REALSXP, count));
    std::copy(ritz_values.begin(), ritz_values.begin() + count, cut.begin());
    ritz_values = cut;
}

SEXP EigsSym::extract() {
    const int nconv_ = nconv(), niter_ = niter();
    if (nconv_ < 1) {
        r_warning("no converged eigenvalues found");
        Rcpp::Shield<SEXP> nc(int_scalar(nconv_)), ni(int_scalar(niter_));
        return build_result(R_NilValue, R_NilValue, nc, ni);
    }
    if (nconv_ < nev) warn_fewer_converged(nconv_, nev, ValueKind::eigenvalues);
    cut_ritz_values(nconv_);
    if (scale != 1.0) unscale_ritz_values();

    // Each value carries its original position through the sort, so that the matching column of V
    // can be found afterwards.
    std::vector<ValueIndex> pairs(nconv_);
    for (int j = 0; j < nconv_; ++j) pairs[j] = ValueIndex(ritz_values[j], j);
    std::sort(pairs.begin(), pairs.end(), compare_pair_value_greater);
    for (int i = 0; i < nconv_; ++i) ritz_values[i] = pairs[i].first;

    Rcpp::Shield<SEXP> vectors(rvec ? alloc_zero_matrix(n, nconv_) : R_NilValue);
    if (rvec) {
        double* out = REAL(vectors);
        for (int i = 0; i < nconv_; ++i) {
            const double* column = V.begin() + static_cast<R_xlen_t>(n) * pairs[i].second;
            std::copy(column, column + n, out + static_cast<R_xlen_t>(n) * i);
        }
    }
    Rcpp::Shield<SEXP> nc(int_scalar(nconv_)), ni(int_scalar(niter_));
    return build_result(ritz_values, vectors, nc, ni);
}
