// Sparse operator over the slots of a dgCMatrix (Storage 0, column-compressed)
// or dgRMatrix (Storage 1, row-compressed) object.
#ifndef TOLVANE_OPERATORS_MATOP_SPARSEMATRIX_H
#define TOLVANE_OPERATORS_MATOP_SPARSEMATRIX_H

#include <RcppEigen.h>

#include <complex>

#include "operators/MatOp.h"
#include "operators/sparse_slots.h"

// Products read R's slot vectors in place through a non-owning Eigen view.
// With can_shift on a square operator, the constructor forms A - sigma I with
// every diagonal entry stored, factors it once with a sparse LU under a
// fill-reducing column ordering (over complex numbers when the shift is
// complex) and every shift_solve reuses the factors. The R object is never
// written.
template <int Storage>
class MatOp_sparseMatrix : public MatOp {
  public:
    MatOp_sparseMatrix(SEXP A, int nrow, int ncol, double sigmar, double sigmai, bool can_shift);
    ~MatOp_sparseMatrix() override {}

    void prod(const double* x, double* y) override;
    void trans_prod(const double* x, double* y) override;
    void shift_solve(const double* x, double* y) override;

  private:
    typedef Eigen::SparseMatrix<double, Storage == 0 ? Eigen::ColMajor : Eigen::RowMajor, int>
        SparseView;
    template <typename Scalar>
    using Solver = Eigen::SparseLU<Eigen::SparseMatrix<Scalar, Eigen::ColMajor, int>,
                                   Eigen::COLAMDOrdering<int>>;

    // Declared before mat, which points into the vectors it holds.
    PreservedVectors converted;
    const Eigen::Map<const SparseView> mat;
    Solver<double> solver;
    Solver<std::complex<double>> csolver;
    Eigen::VectorXcd cwork;

    // The shift is real below sparse_real_shift_limit (is_real_shift).
    bool real_shift() const;
    template <typename Scalar>
    void factorize(Solver<Scalar>& lu, Scalar sigma);
};

extern template class MatOp_sparseMatrix<0>;
extern template class MatOp_sparseMatrix<1>;

#endif
