/*
 * Runs an R call so that its errors, warnings and interrupts come back as fields of an
 * EvalOutcome. The constructor builds one R closure in a private environment; eval() empties that
 * environment's `collected` list, runs the closure under R_ToplevelExec, then turns the list and
 * the closure's two-element result into the outcome. The environment and the fresh list are made
 * under Rcpp::unwindProtect, which turns an R error there into a C++ exception.
 */
#include "operators/GuardedEval.h"

#include "operators/r_support.h"

namespace {

// Evaluated in an environment of the evaluator's own, whose binding
// `collected` gathers warning texts even when the call is interrupted.
const char* const runner_source =
    "function(call) {\n"
    "  withCallingHandlers(\n"
    "    tryCatch(list(TRUE, eval(call, .GlobalEnv)),\n"
    "             error = function(e) list(FALSE, conditionMessage(e))),\n"
    "    warning = function(w) {\n"
    "      collected[[length(collected) + 1L]] <<- conditionMessage(w)\n"
    "      invokeRestart(\"muffleWarning\")\n"
    "    })\n"
    "}";

struct RunData {
    SEXP runner;
    SEXP call;
    SEXP result;
};

void run_at_top_level(void* data) {
    RunData* run = static_cast<RunData*>(data);
    SEXP runner_call = PROTECT(Rf_lang2(run->runner, run->call));
    run->result = Rf_eval(runner_call, R_GlobalEnv);
    // Keeps the result alive after this function returns, until eval() hands it to last_value_. A
    // jump out of the evaluation skips this line and leaves result at R_NilValue, so there is
    // nothing to release.
    R_PreserveObject(run->result);
    UNPROTECT(1);
}

SEXP collected_symbol() {
    static SEXP symbol = Rf_install("collected");
    return symbol;
}

}  // namespace

GuardedEval::GuardedEval() {
    SEXP env = Rcpp::unwindProtect([&]() -> SEXP {
        SEXP e = PROTECT(R_NewEnv(R_BaseEnv, FALSE, 0));
        SEXP source = PROTECT(Rf_mkString(runner_source));
        ParseStatus status;
        SEXP parsed = PROTECT(R_ParseVector(source, 1, &status, R_NilValue));
        // Evaluating the function expression in e makes e the closure's enclosure, which is where
        // its <<- finds `collected`.
        SEXP runner = PROTECT(Rf_eval(VECTOR_ELT(parsed, 0), e));
        Rf_defineVar(Rf_install("runner"), runner, e);
        R_PreserveObject(e);
        UNPROTECT(4);
        return e;
    });
    env_ = env;
    // Not preserved on its own: the binding in env_ keeps the closure alive.
    runner_ = Rf_findVarInFrame(env_, Rf_install("runner"));
}

GuardedEval::~GuardedEval() {
    if (last_value_ != R_NilValue) R_ReleaseObject(last_value_);
    R_ReleaseObject(env_);
}

EvalOutcome GuardedEval::eval(SEXP call) {
    if (last_value_ != R_NilValue) {
        R_ReleaseObject(last_value_);
        last_value_ = R_NilValue;
    }
    Rcpp::unwindProtect([&]() -> SEXP {
        SEXP empty = PROTECT(Rf_allocVector(VECSXP, 0));
        Rf_defineVar(collected_symbol(), empty, env_);
        UNPROTECT(1);
        return R_NilValue;
    });

    RunData run{runner_, call, R_NilValue};
    EvalOutcome outcome;
    outcome.completed = R_ToplevelExec(run_at_top_level, &run);

    // Read before completed is tested, so an interrupted call still reports the warnings it had
    // raised.
    SEXP collected = Rf_findVarInFrame(env_, collected_symbol());
    if (TYPEOF(collected) == VECSXP) {
        for (R_xlen_t i = 0; i < XLENGTH(collected); ++i) {
            SEXP text = VECTOR_ELT(collected, i);
            if (TYPEOF(text) == STRSXP && XLENGTH(text) >= 1)
                outcome.warnings.emplace_back(CHAR(STRING_ELT(text, 0)));
            else
                outcome.warnings.emplace_back();
        }
    }
    if (!outcome.completed) return outcome;

    // Holding the whole list also protects the value inside it: a call that yields 5 leaves
    // list(TRUE, 5).
    last_value_ = run.result;
    SEXP result = run.result;
    if (!Rf_asLogical(VECTOR_ELT(result, 0))) {
        outcome.failed = true;
        SEXP message = VECTOR_ELT(result, 1);
        if (TYPEOF(message) == STRSXP && XLENGTH(message) >= 1)
            outcome.error_message = CHAR(STRING_ELT(message, 0));
        return outcome;
    }
    outcome.value = VECTOR_ELT(result, 1);
    return outcome;
}

void GuardedEval::reissue_warnings(const EvalOutcome& outcome) {
    for (const std::string& text : outcome.warnings) r_warning(text);
}

SEXP GuardedEval::as_argument(SEXP value) {
    // A quoted result is a new, unprotected call, so the caller must protect it before allocating
    // again.
    switch (TYPEOF(value)) {
        case SYMSXP:
        case LANGSXP:
        case PROMSXP:
            return Rcpp::unwindProtect(
                [&]() -> SEXP { return Rf_lang2(Rf_install("quote"), value); });
        default:
            return value;
    }
}
