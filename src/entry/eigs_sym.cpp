// eigs_sym(A, n, k, params, lower, mattype): k eigenvalues of a symmetric
// operator.
#include <memory>

#include "entry/eigs_options.h"
#include "entry/frame.h"
#include "operators/create_mat_op.h"
#include "solvers/EigsSym.h"

extern "C" SEXP eigs_sym(SEXP A, SEXP n_, SEXP k_, SEXP params, SEXP lower_, SEXP mattype_) {
    return run_entry([&]() -> SEXP {
        OptionList options(params);
        const int n = as_int(n_, "n");
        const int k = as_int(k_, "k");
        const EigsOptions o = EigsOptions::read_sym(options, lower_);
        const int mattype = as_int(mattype_, "mattype");
        // Runs before the operator is made, so a bad mode or shift costs no set-up.
        o.check();

        // Mode 3 sets the flag; in mode 1 it is false, although sigmar is still passed.
        std::unique_ptr<MatOp> op(
            create_mat_op(A, mattype, n, n, o.sigmar, 0.0, o.workmode == 3, o.uplo, R_NilValue));
        // The driver gets a bare pointer; op is declared first and so is destroyed after it.
        EigsSym eigs(n, k, o.ncv, op.get(), o.which, o.workmode, 'I', o.tol, o.maxitr);
        eigs.compute(o.retvec);
        return eigs.extract();
    });
}
