/*
 * Supplies the default optional operations of an operator; each throws through Rcpp::stop when its
 * capability flag is false.
 */
#include "operators/MatOp.h"

#include <Rcpp.h>

void MatOp::trans_prod(const double*, double*) {
    if (can_transpose) return;
    Rcpp::stop("this matrix does not support transpose product");
}

void MatOp::shift_solve(const double*, double*) {
    if (can_shift) return;
    Rcpp::stop("this matrix does not support solving linear equation");
}
