// eigs_fun(FUN, args, n, k, params, mattype): k eigenvalues of a general
// operator, usually one that the R function FUN defines as FUN(x, args).
// Always regular mode without a shift.
#include <memory>

#include "entry/frame.h"
#include "operators/create_mat_op.h"
#include "solvers/EigsGen.h"

extern "C" SEXP eigs_fun(SEXP FUN, SEXP args, SEXP n_, SEXP k_, SEXP params, SEXP mattype_) {
    return run_entry([&]() -> SEXP {
        OptionList options(params);
        const int n = as_int(n_);
        const int k = as_int(k_);
        const int ncv = as_int(options["ncv"]);
        const std::string which = as_string(options["which"]);
        // Required and converted like the others, but the run is always regular.
        as_int(options["workmode"]);
        const double tol = as_double(options["tol"]);
        const int maxitr = as_int(options["maxitr"]);
        const bool retvec = as_bool(options["retvec"]);
        const int mattype = as_int(mattype_);

        std::unique_ptr<MatOp> op(create_mat_op(FUN, mattype, n, n, 0.0, 0.0, false, 0, args));
        EigsGen eigs(n, k, ncv, op.get(), which, 1, 'I', tol, maxitr);
        eigs.compute(retvec);
        return eigs.extract();
    });
}
