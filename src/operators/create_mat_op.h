// Builds the operator for an R object and an operator-type code.
#ifndef TOLVANE_OPERATORS_CREATE_MAT_OP_H
#define TOLVANE_OPERATORS_CREATE_MAT_OP_H

#include <Rcpp.h>

#include "operators/MatOp.h"

// Operator-type codes: 0 dense matrix, 1 dense symmetric matrix, 2 dgeMatrix,
// 3 dsyMatrix, 4 dgCMatrix, 5 dgRMatrix, 6 R function. The caller owns the
// result and deletes it through the virtual destructor. uplo names the
// triangle of code 1 only: a dsyMatrix (code 3) is read through its own
// "uplo" slot. Codes 2 and 3 refuse an object whose "Dim" slot is not
// nrow x ncol (code 3: ncol x ncol).
MatOp* create_mat_op(SEXP A, int mattype, int nrow, int ncol, double sigmar, double sigmai,
                     bool can_shift, char uplo, SEXP args);

#endif
