// Small pieces of R's native interface that the library needs in a form that
// cannot bypass C++ clean-up: every call here that may end in an R error
// (an allocation R refuses, a warning turned into an error by options(warn))
// runs under unwind protection, so the R error travels as a C++ exception
// (Rcpp::LongjumpException) through the library's frames and is resumed by
// the entry point after everything it holds has been released.
#ifndef TOLVANE_OPERATORS_R_SUPPORT_H
#define TOLVANE_OPERATORS_R_SUPPORT_H

#include <Rcpp.h>

#include <exception>
#include <string>

// An error that reaches R with a given first condition class. Rcpp 1.0.10's
// own classes for these cases decorate the message ("Not an S4 object.",
// "Evaluation error: ..."), so the library carries the class name itself.
class ConditionError : public std::exception {
  public:
    ConditionError(std::string condition_class, std::string message)
        : condition_class_(std::move(condition_class)), message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& condition_class() const { return condition_class_; }

  private:
    std::string condition_class_;
    std::string message_;
};

// Allocates an R vector; an allocation failure arrives as an exception.
SEXP alloc_vector(SEXPTYPE type, R_xlen_t length);

// Allocates an R numeric matrix with its "dim" attribute, filled with zeros.
SEXP alloc_zero_matrix(int nrow, int ncol);

// Coerces with R's vector coercion (which may warn).
SEXP coerce_vector(SEXP x, SEXPTYPE type);

// Issues an R warning whose text is printed exactly as given.
void r_warning(const std::string& text);

#endif
