#include "solvers/Eigs.h"

#include <algorithm>
#include <exception>

#include "r_support.h"
#include "solvers/product_pass.h"
#include "solvers/sizes.h"
#include "solvers/start_vector.h"

namespace {

// ARPACK keeps its state between reverse-communication calls in saved
// variables, so two runs must never interleave. A run holds this flag from
// its start vector to its post-processing; a second compute started meanwhile
// (an operator function calling back into the library) is refused at once.
bool arpack_run_in_progress = false;

void end_arpack_run(void*) { arpack_run_in_progress = false; }

// Runs body as the one ARPACK run of the process. The flag is cleared by R's
// cleanup mechanism rather than by a destructor, so that an R error jumping
// over the C++ frames of the run cannot leave every later run refused.
// Exceptions are carried across the cleanup frame and rethrown after it.
template <typename Body>
void run_arpack(Body& body) {
    if (arpack_run_in_progress)
        Rcpp::stop(
            "another eigenvalue or singular value computation is in progress: ARPACK "
            "allows one at a time, so a matrix function must not call the solvers");
    struct Run {
        Body* body;
        std::exception_ptr failure;
    } run{&body, nullptr};
    arpack_run_in_progress = true;
    R_ExecWithCleanup(
        [](void* data) -> SEXP {
            Run* r = static_cast<Run*>(data);
            try {
                (*r->body)();
            } catch (...) {
                r->failure = std::current_exception();
            }
            return R_NilValue;
        },
        &run, end_arpack_run, nullptr);
    if (run.failure) std::rethrow_exception(run.failure);
}

// Both sizes are refused before resid, the first array, is allocated.
int checked_resid_length(int n) {
    check_nonnegative("n", n);
    checked_count("3 * n", 3LL * n);
    return n;
}

}  // namespace

Eigs::Eigs(int n_, int nev_, int ncv_, MatOp* op_, const std::string& which_, int workmode_,
           char bmat_, double tol_, int maxitr_)
    : bmat(bmat_),
      n(checked_resid_length(n_)),
      which(which_),
      nev(nev_),
      tol(tol_),
      ncv(ncv_),
      maxitr(maxitr_),
      workmode(workmode_),
      op(op_),
      resid(n, 0.0),
      workd(3 * n, 0.0) {
    iparam[0] = 1;
    iparam[2] = maxitr;
    iparam[3] = 1;
    iparam[6] = workmode;
}

void Eigs::apply_op(const double* x, double* y) {
    if (workmode == 3)
        op->shift_solve(x, y);
    else
        op->prod(x, y);
}

void Eigs::apply_op_workd() {
    const double* x = &workd[ipntr[0] - 1];
    double* y = &workd[ipntr[1] - 1];
    if (ido == -1)
        answer_start_request(x, y);
    else
        apply_scaled_op(x, y);
}

void Eigs::answer_start_request(const double* x, double* y) {
    ++start_requests;
    // The first request asks for OP of the start vector, which init_resid has
    // already made OP applied to the fixed vector: answered with the start
    // vector itself, the Krylov start is that, not OP^2 of the fixed vector,
    // which would damp the components of small eigenvalues below rounding.
    if (start_requests == 1) {
        std::copy(x, x + n, y);
        return;
    }
    // Later requests come after the Krylov space became invariant, with x a
    // vector of ARPACK's own generator, whose seed lives on between calls.
    // With B = I nothing needs forcing into the range of OP, so the answer is
    // a restart vector of the library's own, which ARPACK then orthogonalises
    // against the basis. Answering OP x instead would also fail whenever the
    // basis already spans the range of OP, and ARPACK would go on from a
    // random vector that it does not show.
    fill_restart_vector(y, n, start_requests - 1);
}

void Eigs::apply_scaled_op(const double* x, double* y) {
    apply_op(x, y);
    finish_product(y);
}

void Eigs::apply_scaled_op_to_columns(const double* X, double* Y, int columns) {
    for (int j = 0; j < columns; ++j)
        apply_scaled_op(X + static_cast<size_t>(n) * j, Y + static_cast<size_t>(n) * j);
}

void Eigs::finish_product(double* y) {
    if (!scale_and_test_finite(y, n, scale)) refuse_non_finite();
}

void Eigs::refuse_non_finite() const {
    if (workmode == 3)
        Rcpp::stop(
            "the shift-and-invert solve gave NaN or Inf: A - sigma * I is singular or nearly so");
    Rcpp::stop(
        "the product with the operator gave NaN or Inf: the matrix holds a non-finite value, the "
        "function returned one, or the product overflowed");
}

void Eigs::start_product(const double* x, double* y) {
    apply_op(x, y);
    finish_product(y);
    scale = balancing_scale(x, n, y, n, 1);
    if (scale != 1.0) scale_and_test_finite(y, n, scale);
}

void Eigs::init_resid() {
    info = 1;
    std::vector<double> x(n);
    fill_start_vector(x.data(), n);
    start_product(x.data(), resid.data());
    // An operator that maps x to zero (the zero matrix among them) would leave
    // ARPACK without a start vector: x itself serves, and the next basis
    // vectors find that OP maps them to zero too.
    if (is_zero_vector(resid.data(), n)) resid = x;
}

void Eigs::compute(bool rvec_) {
    auto body = [&]() {
        init_resid();
        while (ido != 99) {
            // A long run stays interruptible; the interrupt unwinds it as an
            // R error would.
            unwind.run([] { R_CheckUserInterrupt(); });
            aupd();
            if (ido == -1 || ido == 1) apply_op_workd();
        }
        if (info > 0) warning(1, info);
        if (info < 0) error(1, info);
        rvec = rvec_;
        eupd();
        if (ierr > 0) warning(2, ierr);
        if (ierr < 0) error(2, ierr);
    };
    run_arpack(body);
}

SEXP Eigs::build_result(SEXP values, SEXP vectors, SEXP nconv, SEXP niter) {
    Rcpp::Shield<SEXP> v(values), vec(vectors), nc(nconv), ni(niter);
    return Rcpp::unwindProtect([&]() -> SEXP {
        SEXP result = PROTECT(Rf_allocVector(VECSXP, 4));
        SET_VECTOR_ELT(result, 0, values);
        SET_VECTOR_ELT(result, 1, vectors);
        SET_VECTOR_ELT(result, 2, nconv);
        SET_VECTOR_ELT(result, 3, niter);
        SEXP names = PROTECT(Rf_allocVector(STRSXP, 4));
        SET_STRING_ELT(names, 0, Rf_mkChar("values"));
        SET_STRING_ELT(names, 1, Rf_mkChar("vectors"));
        SET_STRING_ELT(names, 2, Rf_mkChar("nconv"));
        SET_STRING_ELT(names, 3, Rf_mkChar("niter"));
        Rf_setAttrib(result, R_NamesSymbol, names);
        UNPROTECT(2);
        return result;
    });
}

SEXP int_scalar(int value) {
    SEXP x = alloc_vector(INTSXP, 1);
    INTEGER(x)[0] = value;
    return x;
}
