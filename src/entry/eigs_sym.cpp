// eigs_sym(A, n, k, params, lower, mattype): k eigenvalues of a symmetric
// operator.
#include <memory>

#include "entry/frame.h"
#include "operators/create_mat_op.h"
#include "solvers/EigsSym.h"

// The shift is one real number, so create_mat_op gets 0.0 as its imaginary part. sigma must be in
// the list even when workmode is 1.
extern "C" SEXP eigs_sym(SEXP A, SEXP n_, SEXP k_, SEXP params, SEXP lower_, SEXP mattype_) {
    return run_entry([&]() -> SEXP {
        OptionList options(params);
        const int n = as_int(n_);
        const int k = as_int(k_);
        const int ncv = as_int(options["ncv"]);
        const std::string which = as_string(options["which"]);
        const int workmode = as_int(options["workmode"]);
        const double sigma = as_double(options["sigma"]);
        const double tol = as_double(options["tol"]);
        const int maxitr = as_int(options["maxitr"]);
        // Here the caller's flag decides the character, where eigs_gen passes a fixed 'L'.
        const char uplo = as_bool(lower_) ? 'L' : 'U';
        const bool retvec = as_bool(options["retvec"]);
        const int mattype = as_int(mattype_);

        std::unique_ptr<MatOp> op(
            create_mat_op(A, mattype, n, n, sigma, 0.0, workmode != 1, uplo, R_NilValue));
        // eigs gets only the raw pointer, so op must be declared before it to be destroyed after
        // it.
        EigsSym eigs(n, k, ncv, op.get(), which, workmode, 'I', tol, maxitr);
        eigs.compute(retvec);
        return eigs.extract();
    });
}
