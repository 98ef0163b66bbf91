/*
 * Rejects option values that a solver run cannot use by throwing through Rcpp::stop, and returns
 * silently otherwise.
 */
#include "entry/option_checks.h"

#include <Rcpp.h>

#include <cmath>

namespace {

// A non-finite double as R prints it.
const char* non_finite_text(double value) {
    // NA is a NaN too, so it must be tested before std::isnan.
    if (R_IsNA(value)) return "NA";
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Inf" : "-Inf";
}

}  // namespace

void check_workmode(int workmode) {
    if (workmode == 1 || workmode == 3) return;
    // NA_INTEGER is the smallest int, so %d would print -2147483648 instead of NA.
    if (workmode == NA_INTEGER)
        Rcpp::stop("workmode must be 1 (regular) or 3 (shift-and-invert), got NA");
    Rcpp::stop("workmode must be 1 (regular) or 3 (shift-and-invert), got %d", workmode);
}

void check_finite_shift(const char* name, double value) {
    if (!std::isfinite(value))
        Rcpp::stop("%s must be finite in shift-and-invert mode, got %s", name,
                   non_finite_text(value));
}

void check_tol(double tol) {
    if (std::isnan(tol)) Rcpp::stop("tol must not be NaN");
}
