/*
 * Runs R API calls inside Rcpp::unwindProtect; the vectors returned are unprotected, so a caller
 * must shield them before anything else allocates.
 */
#include "operators/r_support.h"

#include <algorithm>

SEXP alloc_vector(SEXPTYPE type, R_xlen_t length) {
    return Rcpp::unwindProtect([&]() -> SEXP { return Rf_allocVector(type, length); });
}

SEXP alloc_zero_matrix(int nrow, int ncol) {
    return Rcpp::unwindProtect([&]() -> SEXP {
        SEXP m = PROTECT(Rf_allocMatrix(REALSXP, nrow, ncol));
        // Rf_allocMatrix leaves numeric storage uninitialized.
        std::fill(REAL(m), REAL(m) + XLENGTH(m), 0.0);
        UNPROTECT(1);
        return m;
    });
}

SEXP coerce_vector(SEXP x, SEXPTYPE type) {
    return Rcpp::unwindProtect([&]() -> SEXP { return Rf_coerceVector(x, type); });
}

void r_warning(const std::string& text) {
    const char* c_text = text.c_str();
    Rcpp::unwindProtect([&]() -> SEXP {
        Rf_warning("%s", c_text);
        return R_NilValue;
    });
}
