/*
 * Chooses the operator class for a type code and builds it from the R object. Depending on the
 * code, the constructor receives the object itself, its "x" slot or a function wrapper. Checks on
 * sizes and data are left to the constructors, and an unknown code ends in an R error.
 */
#include "operators/create_mat_op.h"

#include "operators/MatOp_dgeMatrix.h"
#include "operators/MatOp_dsyMatrix.h"
#include "operators/MatOp_function.h"
#include "operators/MatOp_matrix.h"
#include "operators/MatOp_sparseMatrix.h"
#include "operators/MatOp_symmatrix.h"
#include "r_support.h"

namespace {

// The triangle of a dsyMatrix: the caller's when it names one, else the
// object's own "uplo" slot.
char dsy_triangle(SEXP A, char uplo) {
    // Any character other than these two defers to the slot. Only the slot's first character is
    // used, and the MatOp_symmatrix constructor refuses one that is neither 'U' nor 'L'.
    if (uplo == 'U' || uplo == 'L') return uplo;
    SEXP slot_uplo = checked_slot(A, "uplo");
    if (TYPEOF(slot_uplo) != STRSXP || XLENGTH(slot_uplo) < 1)
        Rcpp::stop("the \"uplo\" slot must be a character string");
    return CHAR(STRING_ELT(slot_uplo, 0))[0];
}

}  // namespace

MatOp* create_mat_op(SEXP A, int mattype, int nrow, int ncol, double sigmar, double sigmai,
                     bool can_shift, char uplo, SEXP args) {
    switch (static_cast<unsigned>(mattype)) {
        case 0:
            return new MatOp_matrix(A, nrow, ncol, sigmar, sigmai, can_shift);
        case 1:
            // The symmetric operators are sized by ncol alone and take a real shift, so nrow and
            // sigmai are not passed on.
            return new MatOp_symmatrix(A, ncol, uplo, sigmar, can_shift);
        case 2:
            return new MatOp_dgeMatrix(checked_slot(A, "x"), nrow, ncol, sigmar, sigmai, can_shift);
        case 3: {
            // Fetched in its own statement so that "x" is read before "uplo"; C++ leaves the
            // evaluation order of arguments open.
            SEXP x = checked_slot(A, "x");
            return new MatOp_dsyMatrix(x, ncol, dsy_triangle(A, uplo), sigmar, can_shift);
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
