// Small pieces of R's native interface that the library needs in a form that
// cannot bypass C++ clean-up: every call here that may end in an R error
// (an allocation R refuses, a warning turned into an error by options(warn))
// runs under unwind protection, so the R error travels as a C++ exception
// (Rcpp::LongjumpException) through the library's frames and is resumed by
// the entry point after everything it holds has been released.
#ifndef TOLVANE_R_SUPPORT_H
#define TOLVANE_R_SUPPORT_H

#include <Rcpp.h>

#include <csetjmp>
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

// Unwind protection for calls made on every iteration of a solve (ARPACK's
// routines, which reach R's error handler through LAPACK's argument checks):
// one continuation token serves every call, so protecting a call allocates
// nothing. An R error inside arrives as Rcpp::LongjumpException, which hands
// the token on to the entry point that resumes the unwind.
class UnwindScope {
  public:
    UnwindScope();
    ~UnwindScope();
    UnwindScope(const UnwindScope&) = delete;
    UnwindScope& operator=(const UnwindScope&) = delete;

    template <typename Call>
    void run(Call call) {
        std::jmp_buf jump_buffer;
        if (setjmp(jump_buffer)) {
            handed_on_ = true;
            throw Rcpp::LongjumpException(token_);
        }
        R_UnwindProtect(
            [](void* data) -> SEXP {
                (*static_cast<Call*>(data))();
                return R_NilValue;
            },
            &call,
            [](void* buffer, Rboolean jump) {
                if (jump) std::longjmp(*static_cast<std::jmp_buf*>(buffer), 1);
            },
            &jump_buffer, token_);
    }

  private:
    SEXP token_;
    bool handed_on_ = false;
};

// Allocates an R vector; an allocation failure arrives as an exception.
SEXP alloc_vector(SEXPTYPE type, R_xlen_t length);

// Allocates an R numeric matrix with its "dim" attribute, filled with zeros.
SEXP alloc_zero_matrix(int nrow, int ncol);

// Coerces with R's vector coercion (which may warn).
SEXP coerce_vector(SEXP x, SEXPTYPE type);

// Logical, integer, double, complex or raw: the types R's coercion converts
// between without loss of meaning.
bool is_coercible_atomic(SEXP x);

// x itself when it has the storage type, else its coercion when it is a
// coercible atomic vector; anything else fails with Rcpp::not_compatible
// "not compatible with requested type".
SEXP as_storage(SEXP x, SEXPTYPE type);

// A slot of an S4 object, tested for first so that a missing one fails as
// Rcpp::no_such_slot "no such slot" rather than through R's own error.
SEXP checked_slot(SEXP object, const char* name);

// Issues an R warning whose text is printed exactly as given.
void r_warning(const std::string& text);

#endif
