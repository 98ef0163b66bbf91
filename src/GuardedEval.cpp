#include "GuardedEval.h"

#include <cstring>

#include "r_support.h"

namespace {

// Called once per evaluator; its frame is the environment the handlers report
// into. The runner takes the call as a promise made in R's global
// environment, so the call is evaluated there. One calling handler serves all
// conditions: establishing handlers is most of the cost of a guarded call, and
// an exiting handler through tryCatch would cost several times the call
// itself. On an error or an interrupt it records what happened and returns
// from the runner's frame, so nothing after the condition runs and R prints
// nothing; only that rare path pays for finding the frame.
const char* const factory_source =
    "function() {\n"
    "  collected <- NULL\n"
    "  failed <- NULL\n"
    "  interrupted <- NULL\n"
    "  error_message <- \"\"\n"
    "  text_of <- function(cond) {\n"
    "    text <- tryCatch(conditionMessage(cond), error = function(e) NULL)\n"
    "    if (is.character(text) && length(text) >= 1L) text[[1L]] else \"\"\n"
    "  }\n"
    "  leave <- function() {\n"
    "    for (i in rev(seq_len(sys.nframe())))\n"
    "      if (identical(sys.function(i), runner))\n"
    "        do.call(return, list(NULL), envir = sys.frame(i))\n"
    "  }\n"
    "  handle <- function(cond) {\n"
    "    if (inherits(cond, \"warning\")) {\n"
    "      collected <<- c(collected, text_of(cond))\n"
    "      if (!is.null(findRestart(\"muffleWarning\", cond))) invokeRestart(\"muffleWarning\")\n"
    "    }\n"
    "    if (inherits(cond, \"error\")) {\n"
    "      error_message <<- text_of(cond)\n"
    "      failed <<- TRUE\n"
    "      leave()\n"
    "    }\n"
    "    if (inherits(cond, \"interrupt\")) {\n"
    "      interrupted <<- TRUE\n"
    "      leave()\n"
    "    }\n"
    "  }\n"
    "  runner <- function(value) withCallingHandlers(value, condition = handle)\n"
    "  runner\n"
    "}";

enum Slot { STORE, RUNNER_CALL, VALUE, SLOT_COUNT };

// The factory closure and the symbols of its frame, made once per process
// and kept for its lifetime.
struct Shared {
    SEXP factory = nullptr;
    SEXP collected = nullptr;
    SEXP failed = nullptr;
    SEXP interrupted = nullptr;
    SEXP error_message = nullptr;
};

const Shared& shared() {
    static Shared value;
    if (value.factory != nullptr) return value;
    Rcpp::unwindProtect([&]() -> SEXP {
        SEXP source = PROTECT(Rf_mkString(factory_source));
        ParseStatus status;
        SEXP parsed = PROTECT(R_ParseVector(source, 1, &status, R_NilValue));
        if (status != PARSE_OK) Rf_error("%s", "the evaluation handlers do not parse");
        SEXP factory = Rf_eval(VECTOR_ELT(parsed, 0), R_BaseEnv);
        R_PreserveObject(factory);
        UNPROTECT(2);
        value.collected = Rf_install("collected");
        value.failed = Rf_install("failed");
        value.interrupted = Rf_install("interrupted");
        value.error_message = Rf_install("error_message");
        value.factory = factory;
        return R_NilValue;
    });
    return value;
}

struct TopLevelRun {
    SEXP slots;
    void (*prepare)(void*);
    void* data;
};

// Runs under R_ToplevelExec: a jump out of here ends at R_ToplevelExec.
void run_at_top_level(void* p) {
    TopLevelRun* run = static_cast<TopLevelRun*>(p);
    if (run->prepare) run->prepare(run->data);
    SEXP value = Rf_eval(VECTOR_ELT(run->slots, RUNNER_CALL), R_GlobalEnv);
    SET_VECTOR_ELT(run->slots, VALUE, value);
}

// The first string of a character vector, or "".
std::string first_string(SEXP x) {
    if (TYPEOF(x) != STRSXP || XLENGTH(x) < 1) return std::string();
    return CHAR(STRING_ELT(x, 0));
}

// The message of an error as R recorded it in its error buffer
// ("Error: <message>\n" when it has no call).
std::string recorded_error_message(const char* text) {
    std::string message(text);
    if (!message.empty() && message.back() == '\n') message.pop_back();
    const std::string head = "Error: ";
    if (message.compare(0, head.size(), head) == 0) message.erase(0, head.size());
    return message;
}

// R's error buffer holds at most 8192 bytes (BUFSIZE), its terminator
// included.
const std::size_t error_buffer_size = 8192;

void copy_error_buffer(std::vector<char>& copy) {
    const char* current = R_curErrorBuf();
    const std::size_t length = strnlen(current, copy.size() - 1);
    std::memcpy(copy.data(), current, length);
    copy[length] = '\0';
}

}  // namespace

GuardedEval::GuardedEval() : error_buffer_before_(error_buffer_size, '\0') {
    const Shared& names = shared();
    slots_ = Rcpp::unwindProtect([&]() -> SEXP {
        SEXP slots = PROTECT(Rf_allocVector(VECSXP, SLOT_COUNT));
        SEXP factory_call = PROTECT(Rf_lang1(names.factory));
        SEXP runner = Rf_eval(factory_call, R_BaseEnv);
        SET_VECTOR_ELT(slots, STORE, CLOENV(runner));
        SET_VECTOR_ELT(slots, RUNNER_CALL, Rf_lang2(runner, R_NilValue));
        R_PreserveObject(slots);
        UNPROTECT(2);
        return slots;
    });
}

GuardedEval::~GuardedEval() { R_ReleaseObject(slots_); }

void GuardedEval::release() { SET_VECTOR_ELT(slots_, VALUE, R_NilValue); }

EvalOutcome GuardedEval::eval(SEXP call, void (*prepare)(void*), void* data) {
    const Shared& names = shared();
    SEXP store = VECTOR_ELT(slots_, STORE);
    SEXP runner_call = VECTOR_ELT(slots_, RUNNER_CALL);
    release();
    // R writes its error buffer only for an error that it handles itself;
    // comparing with this copy tells such an error from a jump to the top
    // level that records none (an "abort" restart). An error whose text is
    // that of the error before it cannot be told from such a jump.
    copy_error_buffer(error_buffer_before_);
    SETCADR(runner_call, call);
    TopLevelRun run{slots_, prepare, data};
    const bool returned = R_ToplevelExec(run_at_top_level, &run);
    SETCADR(runner_call, R_NilValue);

    // The handlers' reports are read and reset; defineVar on these existing
    // bindings allocates nothing.
    EvalOutcome outcome;
    SEXP collected = Rf_findVarInFrame3(store, names.collected, TRUE);
    if (collected != R_NilValue) {
        if (TYPEOF(collected) == STRSXP)
            for (R_xlen_t i = 0; i < XLENGTH(collected); ++i)
                outcome.warnings.emplace_back(CHAR(STRING_ELT(collected, i)));
        Rf_defineVar(names.collected, R_NilValue, store);
    }
    bool interrupted = false;
    if (Rf_asLogical(Rf_findVarInFrame3(store, names.interrupted, TRUE)) == TRUE) {
        interrupted = true;
        Rf_defineVar(names.interrupted, R_NilValue, store);
    }
    if (Rf_asLogical(Rf_findVarInFrame3(store, names.failed, TRUE)) == TRUE) {
        outcome.failed = true;
        outcome.error_message = first_string(Rf_findVarInFrame3(store, names.error_message, TRUE));
        Rf_defineVar(names.failed, R_NilValue, store);
    }
    outcome.completed = !interrupted;
    if (!returned && !interrupted && !outcome.failed) {
        // The handler never saw it: an error signalled to exiting handlers
        // only (an exhausted C stack) or an allocation refused in prepare,
        // which R has printed and recorded, or a jump to the top level that
        // abandoned the evaluation without an error.
        outcome.failed = true;
        const char* now = R_curErrorBuf();
        if (std::strncmp(now, error_buffer_before_.data(), error_buffer_before_.size()) != 0)
            outcome.error_message = recorded_error_message(now);
        else
            outcome.error_message =
                "the R function did not complete: its evaluation was abandoned, by an "
                "\"abort\" restart for instance";
    }
    if (outcome.completed && !outcome.failed) outcome.value = VECTOR_ELT(slots_, VALUE);
    return outcome;
}

void GuardedEval::reissue_warnings(const EvalOutcome& outcome) {
    for (const std::string& text : outcome.warnings) r_warning(text);
}

SEXP GuardedEval::as_argument(SEXP value) {
    switch (TYPEOF(value)) {
        case SYMSXP:
        case LANGSXP:
        case PROMSXP:
        case BCODESXP:
            // The quote primitive itself, so that no binding of the caller's
            // can stand in for it.
            return Rcpp::unwindProtect([&]() -> SEXP {
                SEXP quote = PROTECT(Rf_findFun(R_QuoteSymbol, R_BaseEnv));
                SEXP quoted = Rf_lang2(quote, value);
                UNPROTECT(1);
                return quoted;
            });
        default:
            return value;
    }
}
