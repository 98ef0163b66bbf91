// eigs_fun(FUN, args, n, k, params, mattype): k eigenvalues of a general
// operator, usually one that the R function FUN defines as FUN(x, args).
// Always regular mode without a shift.
#include <memory>

#include "entry/eigs_options.h"
#include "entry/frame.h"
#include "operators/create_mat_op.h"
#include "solvers/EigsGen.h"

extern "C" SEXP eigs_fun(SEXP FUN, SEXP args, SEXP n_, SEXP k_, SEXP params, SEXP mattype_) {
    return run_entry([&]() -> SEXP {
        OptionList options(params);
        const int n = as_int(n_, "n");
        const int k = as_int(k_, "k");
        const EigsOptions o = EigsOptions::read_fun(options);
        const int mattype = as_int(mattype_, "mattype");
        o.check();

        std::unique_ptr<MatOp> op(create_mat_op(FUN, mattype, n, n, 0.0, 0.0, false, o.uplo, args));
        EigsGen eigs(n, k, o.ncv, op.get(), o.which, 1, 'I', o.tol, o.maxitr);
        eigs.compute(o.retvec);
        return eigs.extract();
    });
}
