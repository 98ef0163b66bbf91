#include "solvers/EigsGen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "operators/real_shift.h"
#include "r_support.h"
#include "solvers/arpack.h"
#include "solvers/arpack_status.h"
#include "solvers/basis_checks.h"
#include "solvers/sizes.h"
#include "solvers/wanted_values.h"

namespace {

// Sizes are refused before anything is allocated for them. The work array's
// length is formed in two steps because 3 ncv^2 overflows 64 bits for the
// largest ncv. Returns the length of the basis as it is allocated.
int checked_basis_length(int n, int ncv) {
    check_nonnegative("ncv", ncv);
    const long long inner = static_cast<long long>(ncv) * (ncv + 2LL);
    checked_count("ncv * (ncv + 2)", inner);
    checked_count("3 * ncv^2 + 6 * ncv", 3 * inner);
    checked_count("n * ncv", static_cast<long long>(n) * ncv);
    return n * allocated_basis_size(n, ncv);
}

}  // namespace

EigsGen::EigsGen(int n_, int nev_, int ncv_, MatOp* op_, const std::string& which_, int workmode_,
                 char bmat_, double tol_, int maxitr_)
    : Eigs(n_, nev_, ncv_, op_, checked_which(which_, dnaupd_error), workmode_, bmat_, tol_,
           maxitr_),
      V(checked_basis_length(n, ncv)) {
    // ARPACK is still handed the requested ncv and lworkl.
    const int columns = allocated_basis_size(n, ncv);
    lworkl = 3 * ncv * ncv + 6 * ncv;
    workl.assign(3 * columns * columns + 6 * columns, 0.0);
}

void EigsGen::aupd() {
    // dnaupd tests ncv <= nev + 1 in 32-bit arithmetic, which wraps for the
    // largest nev and lets the problem through to write far outside its
    // arrays. Every nev of ncv - 1 or more fails that test alike, so the
    // largest is handed over as one less and refused as it should be.
    int bmat_c = bmat_code(), n_c = n, which_c = which_string_to_code(which),
        nev_c = std::min(nev, INT_MAX - 1), ncv_c = ncv, ldv = n, lworkl_c = lworkl;
    unwind.run([&] {
        dnaupd_c(&ido, &bmat_c, &n_c, &which_c, &nev_c, &tol, resid.data(), &ncv_c, V.data(), &ldv,
                 iparam, ipntr, workd.data(), workl.data(), &lworkl_c, &info);
    });
}

void EigsGen::warning(int stage, int info_) {
    if (stage == 1) dnaupd_warning(info_);
}

void EigsGen::error(int stage, int info_) {
    if (stage == 1) dnaupd_error(info_);
}

bool EigsGen::transforms_back() const {
    return workmode == 3 && is_real_shift(op->sigmai, dense_real_shift_limit);
}

void EigsGen::back_transform(ComplexList& values) const {
    if (!transforms_back()) return;
    for (Complex& z : values) z = 1.0 / z + op->sigmar;
}

void EigsGen::unscale_and_back_transform(ComplexList& values) const {
    if (scale != 1.0)
        for (Complex& z : values) z /= scale;
    back_transform(values);
}

void EigsGen::keep_wanted(ComplexList& values, std::vector<int>* index) const {
    if (static_cast<int>(values.size()) <= nev) return;
    const std::vector<int> kept =
        most_wanted(values, nev, which_string_to_code(which), transforms_back());
    ComplexList wanted(kept.size());
    std::vector<int> wanted_index(index ? kept.size() : 0);
    for (size_t p = 0; p < kept.size(); ++p) {
        wanted[p] = values[kept[p]];
        if (index) wanted_index[p] = (*index)[kept[p]];
    }
    values.swap(wanted);
    if (index) index->swap(wanted_index);
}

SEXP EigsGen::extract() {
    const int nconv_ = nconv();
    // dnaupd keeps the Ritz values after H in workl: ncv real parts, then
    // ncv imaginary parts; the first nconv of them converged.
    if (nconv_ < 0 || nconv_ > ncv) throw std::range_error("invalid range");
    const double* real_parts = workl.data() + static_cast<size_t>(ncv) * ncv;
    const double* imag_parts = real_parts + ncv;
    ComplexList ritz(nconv_);
    for (int i = 0; i < nconv_; ++i) ritz[i] = Complex(real_parts[i], imag_parts[i]);
    if (rvec) return extract_vectors(ritz, true);
    // dnaupd's values hold only as far as its basis is orthonormal: one that
    // has lost orthogonality takes the path with vectors, which replaces it
    // and tests each pair, and only the values are returned.
    if (!is_orthonormal(Eigen::Map<const Eigen::MatrixXd>(V.data(), n, ncv)))
        return extract_vectors(ritz, false);
    return extract_values(ritz);
}

SEXP EigsGen::extract_values(ComplexList& ritz) {
    const int nconv_ = static_cast<int>(ritz.size());
    if (nconv_ < nev) warn_fewer_converged(nconv_, nev, ValueKind::eigenvalues);
    keep_wanted(ritz, nullptr);
    unscale_and_back_transform(ritz);
    sort_eigenvalues(ritz);
    const int count = static_cast<int>(ritz.size());
    Rcpp::Shield<SEXP> values(wrap_complex_vector(ritz));
    Rcpp::Shield<SEXP> nc(int_scalar(count)), ni(int_scalar(niter()));
    return build_result(values, R_NilValue, nc, ni);
}
