/*
 * Wraps calls into R that may end in an R error, so that the jump becomes a C++ exception and
 * destructors still run. Failures the code detects itself are thrown outside the protected
 * lambdas, since a C++ exception must not cross R's own C frames.
 */
#include "r_support.h"

#include <algorithm>

UnwindScope::UnwindScope() {
    token_ = Rcpp::unwindProtect([&]() -> SEXP {
        SEXP token = PROTECT(R_MakeUnwindCont());
        R_PreserveObject(token);
        UNPROTECT(1);
        return token;
    });
}

UnwindScope::~UnwindScope() {
    // After a jump the exception carries the token, and Rcpp releases it when the unwind resumes,
    // so it must outlive this scope.
    if (!handed_on_) R_ReleaseObject(token_);
}

SEXP alloc_vector(SEXPTYPE type, R_xlen_t length) {
    return Rcpp::unwindProtect([&]() -> SEXP { return Rf_allocVector(type, length); });
}

SEXP alloc_zero_matrix(int nrow, int ncol) {
    return Rcpp::unwindProtect([&]() -> SEXP {
        SEXP m = PROTECT(Rf_allocMatrix(REALSXP, nrow, ncol));
        // Rf_allocMatrix leaves numeric contents uninitialised.
        std::fill(REAL(m), REAL(m) + XLENGTH(m), 0.0);
        UNPROTECT(1);
        return m;
    });
}

SEXP coerce_vector(SEXP x, SEXPTYPE type) {
    return Rcpp::unwindProtect([&]() -> SEXP { return Rf_coerceVector(x, type); });
}

bool is_coercible_atomic(SEXP x) {
    switch (TYPEOF(x)) {
        case LGLSXP:
        case INTSXP:
        case REALSXP:
        case CPLXSXP:
        case RAWSXP:
            return true;
        default:
            return false;
    }
}

SEXP as_storage(SEXP x, SEXPTYPE type) {
    if (TYPEOF(x) == type) return x;
    if (!is_coercible_atomic(x)) throw Rcpp::not_compatible("not compatible with requested type");
    return coerce_vector(x, type);
}

SEXP checked_slot(SEXP object, const char* name) {
    // Making the symbol and R's first slot test allocate.
    bool present = false;
    SEXP value = Rcpp::unwindProtect([&]() -> SEXP {
        SEXP symbol = Rf_install(name);
        present = R_has_slot(object, symbol);
        return present ? R_do_slot(object, symbol) : R_NilValue;
    });
    // The flag decides, not the value, because an existing slot may hold NULL.
    if (!present) throw ConditionError("Rcpp::no_such_slot", "no such slot");
    return value;
}

void r_warning(const std::string& text) {
    const char* c_text = text.c_str();
    Rcpp::unwindProtect([&]() -> SEXP {
        // The fixed format keeps percent signs in the text literal.
        Rf_warning("%s", c_text);
        return R_NilValue;
    });
}
