// The "Dim" slot of a Matrix-package object, checked against the size the
// caller states before anything is read with that size.
#ifndef TOLVANE_OPERATORS_DIM_SLOT_H
#define TOLVANE_OPERATORS_DIM_SLOT_H

#include <Rcpp.h>

// dim: the slot as an integer vector. Refuses a length other than 2, NA,
// negative values and a size other than nrow x ncol.
void check_dim_slot(SEXP dim, int nrow, int ncol);

#endif
