// The path of EigsGen::extract with vectors (and without them, for a basis
// that has lost orthogonality): the projected matrix is recomputed from
// OP V, its real Schur form gives the eigenvalues that agree with dnaupd's
// converged Ritz values, and the eigenvectors of the leading block of the
// Schur form are carried back through U and V.
#include <algorithm>
#include <cmath>
#include <string>

#include "r_support.h"
#include "solvers/EigsGen.h"
#include "solvers/arpack_status.h"
#include "solvers/basis_checks.h"
#include "solvers/ritz_vectors.h"

namespace {

typedef Eigen::Map<Eigen::MatrixXd> Basis;

}  // namespace

bool EigsGen::recompute_h(Eigen::MatrixXd& OPV) {
    Basis basis(V.data(), n, ncv);
    const bool replaced = !is_orthonormal(basis);
    if (replaced) orthonormalise(basis, OPV);
    apply_scaled_op_to_columns(basis.data(), OPV.data(), ncv);
    // The Rayleigh quotient of the orthonormal basis, whose eigenvalues are
    // the Ritz values of its range. dnaupd's own H, with OP V = V H + f e',
    // differs from it by (V'V - I) H + V'f e', rounding for dnaupd's basis
    // as long as that stays orthonormal, and not for a replaced one.
    Eigen::Map<Eigen::MatrixXd> H(workl.data(), ncv, ncv);
    H.noalias() = basis.transpose() * OPV;
    return replaced;
}

void EigsGen::keep_converged(const Eigen::MatrixXd& OPV, const Eigen::VectorXcd& E,
                             const Eigen::MatrixXcd& Z, const ComplexList& S,
                             std::vector<int>& index) const {
    const int count = static_cast<int>(index.size());
    Eigen::MatrixXcd Z_kept(ncv, count);
    for (int p = 0; p < count; ++p) Z_kept.col(p) = Z.col(index[p]);
    const Eigen::Map<const Eigen::MatrixXd> basis(V.data(), n, ncv);
    const Eigen::MatrixXcd W = real_times_complex(basis, Z_kept);
    const Eigen::MatrixXcd OPW = real_times_complex(OPV, Z_kept);
    const double OPV_norm = OPV.norm();
    std::vector<char> passed(count);
    for (int p = 0; p < count; ++p) {
        const Complex theta = E(index[p]);
        const double residual = (OPW.col(p) - theta * W.col(p)).norm();
        passed[p] = passes_convergence_test(residual, modulus(theta), tol, n, ncv, OPV_norm);
    }
    keep_passed(S, passed, index);
}

SEXP EigsGen::ritz_vector_matrix(const Eigen::MatrixXcd& Z) const {
    const Eigen::Map<const Eigen::MatrixXd> basis(V.data(), n, ncv);
    if (!Z.imag().isZero(0.0)) return wrap_complex_matrix(real_times_complex(basis, Z));
    // The eigenvectors of real eigenvalues are real: formed in place, without
    // a complex copy of the n x count matrix.
    SEXP vectors = alloc_zero_matrix(n, static_cast<int>(Z.cols()));
    Eigen::Map<Eigen::MatrixXd>(REAL(vectors), n, Z.cols()).noalias() = basis * Z.real();
    return vectors;
}

SEXP EigsGen::no_converged_result(bool return_vectors) {
    if (!return_vectors) {
        ComplexList none;
        return extract_values(none);
    }
    r_warning("no converged eigenvalues found");
    Rcpp::Shield<SEXP> nc(alloc_vector(REALSXP, 1)), ni(int_scalar(niter()));
    REAL(nc)[0] = 0.0;
    return build_result(R_NilValue, R_NilValue, nc, ni);
}

SEXP EigsGen::extract_vectors(const ComplexList& ritz, bool return_vectors) {
    Eigen::MatrixXd OPV(n, ncv);
    const bool replaced = recompute_h(OPV);
    const Eigen::Map<const Eigen::MatrixXd> H(workl.data(), ncv, ncv);
    // Eigen's limit of 40 iterations per row stalls on conjugate pairs very
    // close to the real axis, where more exceptional shifts get through.
    Eigen::RealSchur<Eigen::MatrixXd> schur(ncv);
    schur.setMaxIterations(1000 * ncv);
    schur.compute(H, true);
    if (schur.info() != Eigen::Success)
        Rcpp::stop("the Schur decomposition of the projected matrix did not converge");
    const Eigen::MatrixXd& T = schur.matrixT();
    const Eigen::MatrixXd& U = schur.matrixU();

    ComplexList S;
    schur_eigenvalues(T, S);
    std::vector<int> index;
    match_ritz_values(ritz, S, index);
    if (index.empty()) return no_converged_result(return_vectors);

    // The leading block ends after the last position kept and never inside a
    // 2 x 2 block, so that its eigenvalues keep the positions they have in S.
    int k = index.back() + 1;
    if (k < ncv && !(std::abs(T(k, k - 1)) < 1e-16)) ++k;
    Eigen::EigenSolver<Eigen::MatrixXd> eigen(T.topLeftCorner(k, k), true);
    if (eigen.info() != Eigen::Success)
        Rcpp::stop("the eigen decomposition of the Schur form did not converge");
    const Eigen::VectorXcd E = eigen.eigenvalues();
    // Column j holds the coordinates in the basis of the eigenvector for E[j].
    const Eigen::MatrixXcd Z = real_times_complex(U.leftCols(k), eigen.eigenvectors());

    // dnaupd's convergence estimates hold for its own basis only; the pairs
    // of a replaced one are tested on their true residuals.
    if (replaced) {
        keep_converged(OPV, E, Z, S, index);
        if (index.empty()) return no_converged_result(return_vectors);
    }

    int count = static_cast<int>(index.size());
    ComplexList values(count);
    for (int p = 0; p < count; ++p) values[p] = E(index[p]);
    keep_wanted(values, &index);
    count = static_cast<int>(values.size());
    unscale_and_back_transform(values);
    sort_eigenvalues_with_index(values, index);

    Eigen::MatrixXcd Z_returned(ncv, return_vectors ? count : 0);
    for (int p = 0; p < Z_returned.cols(); ++p) Z_returned.col(p) = Z.col(index[p]);
    Rcpp::Shield<SEXP> vectors_r(return_vectors ? ritz_vector_matrix(Z_returned) : R_NilValue);

    if (count < nev) warn_fewer_converged(count, nev, ValueKind::eigenvalues);
    Rcpp::Shield<SEXP> values_r(wrap_complex_vector(values));
    Rcpp::Shield<SEXP> nc(int_scalar(count)), ni(int_scalar(niter()));
    return build_result(values_r, vectors_r, nc, ni);
}
