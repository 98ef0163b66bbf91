#include "operators/create_mat_op.h"

#include "operators/MatOp_dgeMatrix.h"
#include "operators/MatOp_dsyMatrix.h"
#include "operators/MatOp_function.h"
#include "operators/MatOp_matrix.h"
#include "operators/MatOp_sparseMatrix.h"
#include "operators/MatOp_symmatrix.h"
#include "operators/dim_slot.h"
#include "r_support.h"

namespace {

// A dense Matrix-package object is read with the leading dimension it was
// stored with, so its own "Dim" must be the size the caller states.
void check_dense_dim(SEXP A, int nrow, int ncol) {
    Rcpp::Shield<SEXP> dim(as_storage(checked_slot(A, "Dim"), INTSXP));
    check_dim_slot(dim, nrow, ncol);
}

// The triangle of a dsyMatrix is the one its "uplo" slot names: the other
// triangle holds anything, zeros in Matrix's own results.
char dsy_triangle(SEXP A) {
    SEXP slot_uplo = checked_slot(A, "uplo");
    if (TYPEOF(slot_uplo) == STRSXP && XLENGTH(slot_uplo) >= 1) {
        SEXP first = STRING_ELT(slot_uplo, 0);
        if (first != NA_STRING && (CHAR(first)[0] == 'U' || CHAR(first)[0] == 'L'))
            return CHAR(first)[0];
    }
    Rcpp::stop("the \"uplo\" slot must be \"U\" or \"L\"");
}

}  // namespace

MatOp* create_mat_op(SEXP A, int mattype, int nrow, int ncol, double sigmar, double sigmai,
                     bool can_shift, char uplo, SEXP args) {
    switch (static_cast<unsigned>(mattype)) {
        case 0:
            return new MatOp_matrix(A, nrow, ncol, sigmar, sigmai, can_shift);
        case 1:
            return new MatOp_symmatrix(A, ncol, uplo, sigmar, can_shift);
        case 2:
            check_dense_dim(A, nrow, ncol);
            return new MatOp_dgeMatrix(checked_slot(A, "x"), nrow, ncol, sigmar, sigmai, can_shift);
        case 3: {
            check_dense_dim(A, ncol, ncol);
            SEXP x = checked_slot(A, "x");
            const char triangle = dsy_triangle(A);
            return new MatOp_dsyMatrix(x, ncol, triangle, sigmar, can_shift);
        }
        case 4:
            return new MatOp_sparseMatrix<0>(A, nrow, ncol, sigmar, sigmai, can_shift);
        case 5:
            return new MatOp_sparseMatrix<1>(A, nrow, ncol, sigmar, sigmai, can_shift);
        case 6: {
            const int type = TYPEOF(A);
            if (type != CLOSXP && type != SPECIALSXP && type != BUILTINSXP)
                throw Rcpp::not_compatible("cannot convert to function");
            Rcpp::Function fun(A);
            Rcpp::RObject extra(args);
            return new MatOp_function(fun, ncol, extra);
        }
        default:
            Rcpp::stop("unsupported matrix type");
    }
}
