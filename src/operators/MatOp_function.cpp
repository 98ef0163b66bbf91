/*
 * Computes a matrix-vector product by calling an R function. One call object is built with the
 * operator and reused: a product puts its vector into the call, evaluates it, then turns the
 * outcome into re-issued warnings, an exception or n doubles in y. The call is state shared
 * between products, so a scope object empties its x slot again whether prod returns or throws.
 */
#include "operators/MatOp_function.h"

#include <algorithm>

#include "r_support.h"

namespace {

SEXP make_call(SEXP fun, SEXP args) {
    Rcpp::Shield<SEXP> argument(GuardedEval::as_argument(args));
    return Rcpp::unwindProtect([&]() -> SEXP {
        SEXP call = PROTECT(Rf_lang3(fun, R_NilValue, argument));
        // Stays PROTECTed until this reference exists, because R_PreserveObject allocates; the
        // destructor gives the reference back.
        R_PreserveObject(call);
        UNPROTECT(1);
        return call;
    });
}

struct Argument {
    SEXP call;
    const double* x;
    int n;
};

// Runs under the evaluator's top-level execution, so that a refused
// allocation cannot unwind through the product.
void put_argument(void* data) {
    const Argument* argument = static_cast<const Argument*>(data);
    SEXP x = Rf_allocVector(REALSXP, argument->n);
    // x needs no PROTECT: nothing allocates before it is reachable through the preserved call.
    SETCADR(argument->call, x);
    std::copy(argument->x, argument->x + argument->n, REAL(x));
}

// Drops the product's vector and FUN's value on every way out of prod.
class ProductScope {
  public:
    ProductScope(SEXP call, GuardedEval& evaluator) : call_(call), evaluator_(evaluator) {}
    ~ProductScope() {
        SETCADR(call_, R_NilValue);
        evaluator_.release();
    }
    ProductScope(const ProductScope&) = delete;
    ProductScope& operator=(const ProductScope&) = delete;

  private:
    SEXP call_;
    GuardedEval& evaluator_;
};

}  // namespace

MatOp_function::MatOp_function(const Rcpp::Function& fun_, int n, const Rcpp::RObject& args_)
    : MatOp(n, n, 0.0, 0.0, false, false), fun(fun_), args(args_), call(make_call(fun, args)) {}

MatOp_function::~MatOp_function() { R_ReleaseObject(call); }

void MatOp_function::prod(const double* x, double* y) {
    const int n = ncol;
    ProductScope scope(call, evaluator);
    Argument argument{call, x, n};
    const EvalOutcome outcome = evaluator.eval(call, put_argument, &argument);

    // Comes before both throws, so warnings raised ahead of a failure are still passed on.
    GuardedEval::reissue_warnings(outcome);
    if (!outcome.completed) throw Rcpp::internal::InterruptedException();
    if (outcome.failed) throw ConditionError("Rcpp::eval_error", outcome.error_message);

    // May be a newly converted vector, hence the Shield.
    Rcpp::Shield<SEXP> held(as_storage(outcome.value, REALSXP));
    SEXP value = held;
    if (XLENGTH(value) != n) Rcpp::stop("the provided function should return n elements");
    // Reads compact sequences without expanding them.
    REAL_GET_REGION(value, 0, n, y);
}
