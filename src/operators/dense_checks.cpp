/*
 * Compares an R object's type, length and dimensions with the size an operator expects and stops
 * at the first mismatch.
 */
#include "operators/dense_checks.h"

void check_dense_data(SEXP x, int nrow, int ncol) {
    if (nrow < 0 || ncol < 0) Rcpp::stop("matrix dimensions must not be negative");
    if (TYPEOF(x) != REALSXP) Rcpp::stop("matrix data must be of type double");
    // Computed in double because the product can exceed int: 50000 x 50000 is 2.5e9.
    const double needed = static_cast<double>(nrow) * static_cast<double>(ncol);
    if (static_cast<double>(XLENGTH(x)) < needed)
        Rcpp::stop("matrix holds %lld values, fewer than %d x %d",
                   static_cast<long long>(XLENGTH(x)), nrow, ncol);
    if (Rf_isMatrix(x)) {
        const int* dim = INTEGER(Rf_getAttrib(x, R_DimSymbol));
        if (dim[0] != nrow || dim[1] != ncol)
            Rcpp::stop("matrix is %d x %d, expected %d x %d", dim[0], dim[1], nrow, ncol);
    }
}

void check_dense_shape(SEXP x, int nrow, int ncol) {
    check_dense_data(x, nrow, ncol);
    // Without a "dim", 6 values pass as 6 x 1 but not as 2 x 3.
    if (!Rf_isMatrix(x) && (ncol != 1 || XLENGTH(x) != nrow))
        Rcpp::stop("matrix is %lld x 1, expected %d x %d", static_cast<long long>(XLENGTH(x)), nrow,
                   ncol);
}
