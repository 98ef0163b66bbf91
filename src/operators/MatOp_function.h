// Operator defined by an R function: A x is what FUN(x, args) returns.
#ifndef TOLVANE_OPERATORS_MATOP_FUNCTION_H
#define TOLVANE_OPERATORS_MATOP_FUNCTION_H

#include <Rcpp.h>

#include "GuardedEval.h"
#include "operators/MatOp.h"

// Offers the product alone: it has neither a transposed product nor a
// shift-and-invert solve. Each product hands FUN a fresh double vector and
// evaluates FUN(x, args) in R's global environment under a guarded
// evaluation; FUN's warnings are re-issued after it returns, its error ends
// the product with FUN's own message.
class MatOp_function : public MatOp {
  public:
    MatOp_function(const Rcpp::Function& fun, int n, const Rcpp::RObject& args);
    ~MatOp_function() override;

    void prod(const double* x, double* y) override;

  private:
    // Declared in this order so that args is released before fun.
    Rcpp::Function fun;
    Rcpp::RObject args;
    GuardedEval evaluator;
    // FUN(x, args), made once; each product puts its vector in the x slot.
    SEXP call;
};

#endif
