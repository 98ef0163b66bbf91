// Dense symmetric operator over the slot "x" of a dsyMatrix object.
#ifndef TOLVANE_OPERATORS_MATOP_DSYMATRIX_H
#define TOLVANE_OPERATORS_MATOP_DSYMATRIX_H

#include "operators/MatOp_symmatrix.h"

class MatOp_dsyMatrix : public MatOp_symmatrix {
  public:
    MatOp_dsyMatrix(SEXP x_slot, int n, char uplo, double sigma, bool can_shift)
        : MatOp_symmatrix(x_slot, n, uplo, sigma, can_shift) {}
    ~MatOp_dsyMatrix() override {}
};

#endif
