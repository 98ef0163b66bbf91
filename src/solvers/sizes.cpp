/*
 * Guards element counts and dimensions, stopping with an R error instead of letting them wrap.
 */
#include "solvers/sizes.h"

#include <Rcpp.h>

#include <algorithm>
#include <climits>

void check_nonnegative(const char* name, int value) {
    if (value < 0) Rcpp::stop("%s must not be negative (got %d)", name, value);
}

// The caller must multiply in long long: a product that already wrapped in int could pass this
// check.
int checked_count(const char* what, long long count) {
    if (count < 0 || count > INT_MAX)
        Rcpp::stop("%s = %lld elements exceeds the limit of 2^31 - 1", what, count);
    return static_cast<int>(count);
}

int allocated_basis_size(int n, int ncv) { return std::min(n, ncv); }
