// Checks that a dense R object can back an operator of the stated size
// before any of its data are read.
#ifndef TOLVANE_OPERATORS_DENSE_CHECKS_H
#define TOLVANE_OPERATORS_DENSE_CHECKS_H

#include <Rcpp.h>

// Refuses negative dimensions, storage that is not double, fewer than
// nrow * ncol values and, when the object is a matrix, a "dim" other than
// nrow x ncol.
void check_dense_data(SEXP x, int nrow, int ncol);

// The same checks for an object that is viewed with its own shape: its "dim"
// or, without one, its length as a single column must be nrow x ncol.
void check_dense_shape(SEXP x, int nrow, int ncol);

#endif
