// Evaluation of an R call that can neither unwind through C++ frames nor
// lose the conditions it raises.
#ifndef TOLVANE_OPERATORS_GUARDEDEVAL_H
#define TOLVANE_OPERATORS_GUARDEDEVAL_H

#include <Rcpp.h>

#include <string>
#include <vector>

// What one guarded evaluation left behind.
struct EvalOutcome {
    bool completed = false;  // false: the top-level execution was interrupted
    bool failed = false;     // an R error was raised; error_message holds its message
    std::string error_message;
    std::vector<std::string> warnings;  // message texts, in the order raised
    SEXP value = R_NilValue;            // the call's value, protected by the evaluator
};

// Runs calls in R's global environment under R_ToplevelExec, with a calling
// handler that collects and muffles warnings and an exiting handler that
// records an error's condition message. The R closure doing this is built
// once per evaluator and reused for every call.
class GuardedEval {
  public:
    GuardedEval();
    ~GuardedEval();
    GuardedEval(const GuardedEval&) = delete;
    GuardedEval& operator=(const GuardedEval&) = delete;

    // The value in the outcome stays protected until the next evaluation or
    // the evaluator's destruction.
    EvalOutcome eval(SEXP call);

    // Re-issues the warnings of an outcome through R's warning function.
    static void reissue_warnings(const EvalOutcome& outcome);

    // An argument for a call built from an R value: symbols, calls and
    // promises are quoted so that the callee receives the object itself
    // rather than whatever evaluating it would do.
    static SEXP as_argument(SEXP value);

  private:
    SEXP env_;     // holds the runner's warning collector
    SEXP runner_;  // function(call) running it with the handlers
    SEXP last_value_ = R_NilValue;
};

#endif
