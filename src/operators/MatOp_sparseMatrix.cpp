#include "operators/MatOp_sparseMatrix.h"

#include <algorithm>
#include <climits>
#include <string>

#include "operators/finite_check.h"
#include "operators/real_shift.h"

namespace {

template <typename View>
Eigen::Map<const View> view_of(const SparseSlots& m) {
    return Eigen::Map<const View>(m.rows, m.cols, m.nnz, m.outer_index, m.inner_index, m.values);
}

// S = A - sigma I in the storage order of the view, every diagonal entry
// stored. Each slice of A (indices strictly increasing, checked at
// construction) is merged with the diagonal index: an entry of A keeps its
// value, the diagonal one is shifted, and where A stores no diagonal entry
// -sigma is inserted. Nothing is dropped, stored zeros included.
template <typename Shifted, typename View, typename Scalar>
void build_shifted(const View& mat, Scalar sigma, Shifted& S) {
    const int n = static_cast<int>(mat.outerSize());
    const int* outer = mat.outerIndexPtr();
    const int* inner = mat.innerIndexPtr();
    const double* values = mat.valuePtr();

    long long count = outer[n];
    for (int s = 0; s < n; ++s)
        if (!std::binary_search(inner + outer[s], inner + outer[s + 1], s)) ++count;
    if (count > INT_MAX) Rcpp::stop("A - sigma * I would hold more than 2^31 - 1 entries");

    S.resize(n, n);
    S.resizeNonZeros(static_cast<int>(count));
    int* s_outer = S.outerIndexPtr();
    int* s_inner = S.innerIndexPtr();
    Scalar* s_values = S.valuePtr();
    int pos = 0;
    for (int s = 0; s < n; ++s) {
        s_outer[s] = pos;
        int q = outer[s];
        const int end = outer[s + 1];
        for (; q < end && inner[q] < s; ++q, ++pos) {
            s_inner[pos] = inner[q];
            s_values[pos] = Scalar(values[q]);
        }
        s_inner[pos] = s;
        if (q < end && inner[q] == s)
            s_values[pos] = Scalar(values[q++]) - sigma;
        else
            s_values[pos] = -sigma;
        ++pos;
        for (; q < end; ++q, ++pos) {
            s_inner[pos] = inner[q];
            s_values[pos] = Scalar(values[q]);
        }
    }
    s_outer[n] = pos;
}

template <typename LU>
void run_lu(LU& lu, const typename LU::MatrixType& S) {
    lu.analyzePattern(S);
    lu.factorize(S);
}

// The solver factors column-compressed matrices only.
template <typename LU, typename Scalar>
void run_lu(LU& lu, const Eigen::SparseMatrix<Scalar, Eigen::RowMajor, int>& S) {
    const typename LU::MatrixType by_columns(S);
    run_lu(lu, by_columns);
}

// A failed factorization is reported at once, so its factors are never used.
// Eigen leaves info() unset when its working memory cannot be had, but always
// records a message on failure.
template <typename LU>
void check_factorization(const LU& lu) {
    const std::string& failure = lu.lastErrorMessage();
    if (failure.empty() && lu.info() == Eigen::Success) return;
    if (failure.find("SINGULAR") != std::string::npos)
        Rcpp::stop(
            "factorization of A - sigma * I failed: the matrix is singular for this shift (a "
            "column without a pivot other than 0 or NaN)");
    Rcpp::stop("factorization of A - sigma * I failed: out of working memory");
}

}  // namespace

template <int Storage>
MatOp_sparseMatrix<Storage>::MatOp_sparseMatrix(SEXP A, int nrow_, int ncol_, double sigmar_,
                                                double sigmai_, bool can_shift_)
    : MatOp(nrow_, ncol_, sigmar_, sigmai_, true, can_shift_),
      mat(view_of<SparseView>(read_sparse_slots(A, static_cast<SparseStorage>(Storage), nrow_,
                                                ncol_, can_shift_ && nrow_ == ncol_, converted))) {
    // An empty matrix has nothing to factor (and the LU cannot take one).
    if (!can_shift || nrow != ncol || ncol == 0) return;
    if (real_shift()) {
        factorize(solver, sigmar);
    } else {
        factorize(csolver, std::complex<double>(sigmar, sigmai));
        cwork = Eigen::VectorXcd::Zero(ncol);
    }
}

template <int Storage>
bool MatOp_sparseMatrix<Storage>::real_shift() const {
    return is_real_shift(sigmai, sparse_real_shift_limit);
}

template <int Storage>
template <typename Scalar>
void MatOp_sparseMatrix<Storage>::factorize(Solver<Scalar>& lu, Scalar sigma) {
    {
        Eigen::SparseMatrix<Scalar, SparseView::IsRowMajor ? Eigen::RowMajor : Eigen::ColMajor, int>
            S;
        build_shifted(mat, sigma, S);
        check_finite_shifted(
            Eigen::Map<const Eigen::Matrix<Scalar, Eigen::Dynamic, 1>>(S.valuePtr(), S.nonZeros()));
        run_lu(lu, S);
    }
    check_factorization(lu);
}

template <int Storage>
void MatOp_sparseMatrix<Storage>::prod(const double* x, double* y) {
    Eigen::Map<const Eigen::VectorXd> x_view(x, ncol);
    Eigen::Map<Eigen::VectorXd> y_view(y, nrow);
    y_view.noalias() = mat * x_view;
}

template <int Storage>
void MatOp_sparseMatrix<Storage>::trans_prod(const double* x, double* y) {
    Eigen::Map<const Eigen::VectorXd> x_view(x, nrow);
    Eigen::Map<Eigen::VectorXd> y_view(y, ncol);
    y_view.noalias() = mat.transpose() * x_view;
}

template <int Storage>
void MatOp_sparseMatrix<Storage>::shift_solve(const double* x, double* y) {
    if (nrow != ncol) Rcpp::stop("matrix must be square");
    if (!can_shift) Rcpp::stop("this matrix does not support solving linear equation");
    if (ncol == 0) return;
    Eigen::Map<const Eigen::VectorXd> x_view(x, nrow);
    if (real_shift()) {
        Eigen::Map<Eigen::VectorXd> y_view(y, nrow);
        y_view = solver.solve(x_view);
        return;
    }
    cwork.real() = x_view;
    const Eigen::VectorXcd t = csolver.solve(cwork);
    Eigen::Map<Eigen::VectorXd> y_view(y, ncol);
    y_view = t.real();
}

template class MatOp_sparseMatrix<0>;
template class MatOp_sparseMatrix<1>;
