// Dense general operator over the slot "x" of a dgeMatrix object.
#ifndef TOLVANE_OPERATORS_MATOP_DGEMATRIX_H
#define TOLVANE_OPERATORS_MATOP_DGEMATRIX_H

#include "operators/MatOp_matrix.h"
#include "operators/dense_checks.h"

// The shape is the caller's nrow x ncol, which the factory has checked
// against the object's "Dim" slot; the slot "x" must hold at least
// nrow * ncol doubles.
class MatOp_dgeMatrix : public MatOp_matrix {
  public:
    MatOp_dgeMatrix(SEXP x_slot, int nrow, int ncol, double sigmar, double sigmai, bool can_shift)
        : MatOp_matrix(checked_data(x_slot, nrow, ncol), nrow, ncol, sigmar, sigmai, can_shift) {}
    ~MatOp_dgeMatrix() override {}

  private:
    static const double* checked_data(SEXP x_slot, int nrow, int ncol) {
        check_dense_data(x_slot, nrow, ncol);
        return REAL(x_slot);
    }
};

#endif
