#include "entry/frame.h"

#include <cstring>

#include "GuardedEval.h"
#include "r_support.h"

namespace {

// Keeps an R object from the garbage collector until it is released.
SEXP preserved(SEXP x) {
    Rcpp::unwindProtect([&]() -> SEXP {
        R_PreserveObject(x);
        return R_NilValue;
    });
    return x;
}

// The option list, preserved. A converted list is preserved while the
// evaluator that made it still protects it.
SEXP preserved_list(SEXP params) {
    if (TYPEOF(params) == VECSXP) return preserved(params);
    GuardedEval evaluator;
    Rcpp::Shield<SEXP> argument(GuardedEval::as_argument(params));
    SEXP call =
        Rcpp::unwindProtect([&]() -> SEXP { return Rf_lang2(Rf_install("as.list"), argument); });
    Rcpp::Shield<SEXP> held(call);
    EvalOutcome outcome = evaluator.eval(call);
    GuardedEval::reissue_warnings(outcome);
    if (!outcome.completed) throw Rcpp::internal::InterruptedException();
    // An as.list method may return anything; the options are read from a
    // list only.
    if (outcome.failed || TYPEOF(outcome.value) != VECSXP)
        throw Rcpp::not_compatible("could not convert using R function : as.list");
    return preserved(outcome.value);
}

// A length-1 vector of the wanted type, coerced from any atomic scalar type.
SEXP scalar_of_type(SEXP x, SEXPTYPE type) {
    if (Rf_xlength(x) != 1) throw Rcpp::not_compatible("expecting a single value");
    return as_storage(x, type);
}

}  // namespace

OptionList::OptionList(SEXP params) : list_(preserved_list(params)) {}

OptionList::~OptionList() { R_ReleaseObject(list_); }

SEXP OptionList::operator[](const char* key) const {
    SEXP names = Rf_getAttrib(list_, R_NamesSymbol);
    if (TYPEOF(names) == STRSXP) {
        R_xlen_t n = std::min(XLENGTH(names), XLENGTH(list_));
        for (R_xlen_t i = 0; i < n; ++i) {
            SEXP name = STRING_ELT(names, i);
            if (name != NA_STRING && std::strcmp(CHAR(name), key) == 0) return VECTOR_ELT(list_, i);
        }
    }
    throw Rcpp::index_out_of_bounds("index out of bounds");
}

int as_int(SEXP x, const char* name) {
    const int value = as_int_or_na(x);
    if (value == NA_INTEGER) throw Rcpp::not_compatible("%s must not be NA", name);
    return value;
}

int as_int_or_na(SEXP x) { return INTEGER(scalar_of_type(x, INTSXP))[0]; }

double as_double(SEXP x) { return REAL(scalar_of_type(x, REALSXP))[0]; }

bool as_bool(SEXP x, const char* name) {
    const int value = LOGICAL(scalar_of_type(x, LGLSXP))[0];
    if (value == NA_LOGICAL) throw Rcpp::not_compatible("%s must be TRUE or FALSE, not NA", name);
    return value != 0;
}

std::string as_string(SEXP x) {
    if (TYPEOF(x) != STRSXP) throw Rcpp::not_compatible("expecting a string");
    if (XLENGTH(x) != 1) throw Rcpp::not_compatible("expecting a single value");
    return CHAR(STRING_ELT(x, 0));
}

namespace {

// R's own function of this name: the global environment, where the error is
// signalled, may bind the name to something else.
SEXP base_function(const char* name) { return Rf_findFun(Rf_install(name), R_BaseEnv); }

// The innermost R call on R's stack: the last entry of sys.calls().
SEXP last_call() {
    SEXP expr = PROTECT(Rf_lang1(base_function("sys.calls")));
    SEXP calls = PROTECT(Rf_eval(expr, R_GlobalEnv));
    SEXP call = R_NilValue;
    for (SEXP cell = calls; TYPEOF(cell) == LISTSXP; cell = CDR(cell)) call = CAR(cell);
    UNPROTECT(2);
    return call;
}

}  // namespace

namespace frame_detail {

// As Rcpp's own conversion of an exception, but with the call from base's
// sys.calls: Rcpp's looks sys.calls up from the global environment, so a
// binding of the user's would run here, inside the catch block, where an R
// error or a C++ exception out of it would end the process.
SEXP make_condition(const std::exception& ex) {
    Rcpp::Shelter<SEXP> shelter;
    std::string condition_class;
    SEXP cppstack = R_NilValue;
    bool include_call = true;
    if (const ConditionError* classed = dynamic_cast<const ConditionError*>(&ex)) {
        condition_class = classed->condition_class();
    } else {
        condition_class = demangle(typeid(ex).name());
        const Rcpp::exception* rcpp_ex = dynamic_cast<const Rcpp::exception*>(&ex);
        if (rcpp_ex) {
            include_call = rcpp_ex->include_call();
            rcpp_ex->copy_stack_trace_to_r();
        }
        if (include_call) cppstack = shelter(rcpp_get_stack_trace());
        rcpp_set_stack_trace(R_NilValue);
    }
    SEXP call = include_call ? shelter(last_call()) : R_NilValue;
    SEXP classes = shelter(get_exception_classes(condition_class));
    return ::make_condition(ex.what(), call, cppstack, classes);
}

SEXP signal_failure(Failure failure, SEXP payload) {
    switch (failure) {
        case Failure::interrupt:
            Rf_onintr();
            return R_NilValue;
        case Failure::longjump:
            Rcpp::internal::resumeJump(payload);
            return R_NilValue;
        case Failure::condition: {
            SEXP call = PROTECT(Rf_lang2(base_function("stop"), payload));
            Rf_eval(call, R_GlobalEnv);
            UNPROTECT(2);
            return R_NilValue;
        }
        case Failure::unknown:
            Rf_error("%s", "c++ exception (unknown reason)");
        case Failure::none:
            break;
    }
    return R_NilValue;
}

}  // namespace frame_detail
