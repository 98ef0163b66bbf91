#include "operators/MatOp.h"

#include <Rcpp.h>

// A flag set without an override must not return quietly: the solver would
// go on with whatever y held.
void MatOp::trans_prod(const double*, double*) {
    Rcpp::stop("this matrix does not support transpose product");
}

void MatOp::shift_solve(const double*, double*) {
    Rcpp::stop("this matrix does not support solving linear equation");
}
