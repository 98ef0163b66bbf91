// eigs_gen(A, n, k, params, mattype): k eigenvalues of a general operator,
// in regular mode or around the shift sigmar + i sigmai.
#include <memory>

#include "entry/frame.h"
#include "operators/create_mat_op.h"
#include "solvers/EigsGen.h"

// Options are looked up and converted before the operator exists, so a missing name or a value
// that is not single throws before any operator is built. sigmar and sigmai must be in the list
// even when workmode is 1.
extern "C" SEXP eigs_gen(SEXP A, SEXP n_, SEXP k_, SEXP params, SEXP mattype_) {
    return run_entry([&]() -> SEXP {
        OptionList options(params);
        const int n = as_int(n_);
        const int k = as_int(k_);
        const int ncv = as_int(options["ncv"]);
        const std::string which = as_string(options["which"]);
        const int workmode = as_int(options["workmode"]);
        const double sigmar = as_double(options["sigmar"]);
        const double sigmai = as_double(options["sigmai"]);
        const double tol = as_double(options["tol"]);
        const int maxitr = as_int(options["maxitr"]);
        const bool retvec = as_bool(options["retvec"]);
        const int mattype = as_int(mattype_);

        // The flag is false for workmode 1 and true for any other value, such as 3.
        std::unique_ptr<MatOp> op(
            create_mat_op(A, mattype, n, n, sigmar, sigmai, workmode != 1, 'L', R_NilValue));
        // op is declared first, so it outlives eigs, which is given only the raw pointer.
        EigsGen eigs(n, k, ncv, op.get(), which, workmode, 'I', tol, maxitr);
        eigs.compute(retvec);
        return eigs.extract();
    });
}
