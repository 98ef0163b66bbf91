// Evaluation of an R call that can neither unwind through C++ frames nor
// lose the conditions it raises.
#ifndef TOLVANE_GUARDEDEVAL_H
#define TOLVANE_GUARDEDEVAL_H

#include <Rcpp.h>

#include <string>
#include <vector>

// What one guarded evaluation left behind.
struct EvalOutcome {
    bool completed = false;  // false: the user interrupted the evaluation
    bool failed = false;     // it ended in an R error; error_message holds its message
    std::string error_message;
    std::vector<std::string> warnings;  // message texts, in the order raised
    SEXP value = R_NilValue;            // the call's value, protected by the evaluator
};

// Runs calls in R's global environment under R_ToplevelExec, inside a calling
// handler that collects and muffles warnings and that records an error's
// condition message or an interrupt before leaving the evaluation. An error
// that reaches no calling handler (an exhausted C stack) is printed by R and
// reported with the message R recorded for it; a jump to the top level that
// records no error (an "abort" restart) is reported as an error saying that
// the evaluation did not complete. The handler, the environment it reports
// into, the call that runs it and the copy of R's error buffer are made once
// per evaluator, so that an evaluation allocates nothing beyond what R's own
// evaluation of the call does.
class GuardedEval {
  public:
    GuardedEval();
    ~GuardedEval();
    GuardedEval(const GuardedEval&) = delete;
    GuardedEval& operator=(const GuardedEval&) = delete;

    // Evaluates call. When prepare is given it runs first under the same
    // top-level execution, for R allocations that must not unwind through
    // C++ frames; its failure is an R error of the outcome. The value in the
    // outcome stays protected until release(), the next evaluation or the
    // evaluator's destruction.
    EvalOutcome eval(SEXP call, void (*prepare)(void*) = nullptr, void* data = nullptr);

    // Drops the protection of the last value.
    void release();

    // Re-issues the warnings of an outcome through R's warning function.
    static void reissue_warnings(const EvalOutcome& outcome);

    // An argument for a call built from an R value: symbols, calls, promises
    // and byte code are quoted so that the callee receives the object itself
    // rather than whatever evaluating it would do.
    static SEXP as_argument(SEXP value);

  private:
    // A list that keeps the handlers' environment, the runner call and the
    // last value from R's garbage collector.
    SEXP slots_;
    // R's error buffer as it was when the last evaluation started.
    std::vector<char> error_buffer_before_;
};

#endif
