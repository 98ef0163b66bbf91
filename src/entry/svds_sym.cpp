// svds_sym(A, n, k, nu, nv, params, mattype): k singular values of a
// symmetric operator.
#include <memory>

#include "entry/frame.h"
#include "entry/svd_options.h"
#include "operators/create_mat_op.h"
#include "solvers/SVDsSym.h"

extern "C" SEXP svds_sym(SEXP A, SEXP n_, SEXP k_, SEXP nu_, SEXP nv_, SEXP params, SEXP mattype_) {
    return run_entry([&]() -> SEXP {
        // Comes first, so a params value that cannot become a list is reported before a bad n or
        // k.
        OptionList options(params);
        const int n = as_int(n_, "n");
        const int k = as_int(k_, "k");
        const int nu = as_int(nu_, "nu");
        const int nv = as_int(nv_, "nv");
        const SvdOptions svd(options);
        const int mattype = as_int(mattype_, "mattype");
        svd.check();

        // With no lower argument here, 'L' is fixed: a dense symmetric matrix is taken from its
        // lower triangle.
        std::unique_ptr<MatOp> op(
            create_mat_op(A, mattype, n, n, 0.0, 0.0, false, 'L', R_NilValue));
        // op outlives svds, since locals are destroyed in reverse order.
        SVDsSym svds(n, k, nu, nv, svd.ncv, op.get(), svd.tol, svd.maxitr);
        svds.compute();
        return svds.extract();
    });
}
