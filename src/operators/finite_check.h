// The check every factorisation of A - sigma I makes before it runs.
#ifndef TOLVANE_OPERATORS_FINITE_CHECK_H
#define TOLVANE_OPERATORS_FINITE_CHECK_H

#include <RcppEigen.h>

// A NaN or an infinity does not stop an LU factorisation: it completes, and
// every solve then hands ARPACK garbage that can pass for a converged
// result. One pass over the values about to be factorised.
template <typename Derived>
void check_finite_shifted(const Eigen::DenseBase<Derived>& values) {
    if (!values.allFinite()) Rcpp::stop("A - sigma * I holds a non-finite value");
}

#endif
