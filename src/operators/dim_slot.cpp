/*
 * Compares a "Dim" vector with the stated size and stops at the first mismatch.
 */
#include "operators/dim_slot.h"

void check_dim_slot(SEXP dim, int nrow, int ncol) {
    if (XLENGTH(dim) != 2) Rcpp::stop("the \"Dim\" slot must hold 2 values");
    const int* d = INTEGER(dim);
    // NA_INTEGER is the smallest int, so this test must precede the negative one.
    if (d[0] == NA_INTEGER || d[1] == NA_INTEGER) Rcpp::stop("the \"Dim\" slot must not hold NA");
    if (d[0] < 0 || d[1] < 0) Rcpp::stop("the \"Dim\" slot must not hold negative values");
    if (d[0] != nrow || d[1] != ncol)
        Rcpp::stop("matrix is %d x %d, expected %d x %d", d[0], d[1], nrow, ncol);
}
