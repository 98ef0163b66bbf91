// The path of EigsGen::extract with vectors: the projected matrix is
// recomputed from OP V, its real Schur form gives the eigenvalues that agree
// with dnaupd's converged Ritz values, and the eigenvectors of the leading
// block of the Schur form are carried back through U and V.
#include <cmath>
#include <string>

#include "r_support.h"
#include "solvers/EigsGen.h"
#include "solvers/arpack_status.h"
#include "solvers/ritz_vectors.h"

void EigsGen::recompute_h() {
    Eigen::MatrixXd AV(n, ncv);
    for (int j = 0; j < ncv; ++j)
        apply_scaled_op(V.data() + static_cast<size_t>(n) * j,
                        AV.data() + static_cast<size_t>(n) * j);
    Eigen::Map<const Eigen::MatrixXd> basis(V.data(), n, ncv);
    Eigen::Map<Eigen::MatrixXd> H(workl.data(), ncv, ncv);
    // Least squares over all n rows: with the orthonormal basis this is the
    // projection V' OP V, whose eigenvalues are the Ritz values. The first
    // ncv rows alone would add V_top^-1 f_top e' for the residual f of the
    // factorisation, which moves even converged eigenvalues arbitrarily far
    // when V_top is ill-conditioned (any diagonal matrix, for one).
    H = basis.householderQr().solve(AV);
}

SEXP EigsGen::extract_vectors(const ComplexList& ritz) {
    recompute_h();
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
    int count = static_cast<int>(index.size());
    if (count < 1) {
        r_warning("no converged eigenvalues found");
        Rcpp::Shield<SEXP> nc(alloc_vector(REALSXP, 1)), ni(int_scalar(niter()));
        REAL(nc)[0] = 0.0;
        return build_result(R_NilValue, R_NilValue, nc, ni);
    }

    // The leading block ends after the last position kept and never inside a
    // 2 x 2 block, so that its eigenvalues keep the positions they have in S.
    int k = index.back() + 1;
    if (k < ncv && !(std::abs(T(k, k - 1)) < 1e-16)) ++k;
    Eigen::EigenSolver<Eigen::MatrixXd> eigen(T.topLeftCorner(k, k), true);
    if (eigen.info() != Eigen::Success)
        Rcpp::stop("the eigen decomposition of the Schur form did not converge");
    const Eigen::VectorXcd E = eigen.eigenvalues();

    ComplexList values(count);
    for (int p = 0; p < count; ++p) values[p] = E(index[p]);
    keep_wanted(values, &index);
    count = static_cast<int>(values.size());
    unscale_and_back_transform(values);
    sort_eigenvalues_with_index(values, index);

    // Only the returned columns of V U_k Y are formed, with real products for
    // the real and imaginary parts, so conjugate pairs stay exact conjugates.
    const Eigen::MatrixXcd eigenvectors = eigen.eigenvectors();
    Eigen::MatrixXcd Y(k, count);
    for (int p = 0; p < count; ++p) Y.col(p) = eigenvectors.col(index[p]);
    const Eigen::MatrixXd Uk_Y_real = U.leftCols(k) * Y.real();
    const Eigen::MatrixXd Uk_Y_imag = U.leftCols(k) * Y.imag();
    Eigen::Map<const Eigen::MatrixXd> basis(V.data(), n, ncv);
    Eigen::MatrixXcd vectors(n, count);
    vectors.real() = basis * Uk_Y_real;
    vectors.imag() = basis * Uk_Y_imag;

    if (count < nev) warn_fewer_converged(count, nev, ValueKind::eigenvalues);
    Rcpp::Shield<SEXP> values_r(wrap_complex_vector(values));
    Rcpp::Shield<SEXP> vectors_r(wrap_complex_matrix(vectors));
    Rcpp::Shield<SEXP> nc(int_scalar(count)), ni(int_scalar(niter()));
    return build_result(values_r, vectors_r, nc, ni);
}
