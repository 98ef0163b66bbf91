// svds_gen(A, m, n, k, nu, nv, params, mattype): k singular values of a
// general m x n operator.
#include <memory>

#include "entry/frame.h"
#include "entry/svd_options.h"
#include "operators/create_mat_op.h"
#include "solvers/SVDsGenWide.h"

namespace {

// The drivers move vectors of m and n values between the operator, their
// scratch array and ARPACK's arrays of min(m, n), so an operator of another
// shape (a square symmetric one given m != n) would read and write past them.
// An operator without a transposed product fails at its first application
// before any length depends on its shape, and is left to fail there.
void check_shape(const MatOp& op, int m, int n) {
    if (op.can_transpose && (op.nrow != m || op.ncol != n))
        Rcpp::stop("the operator has %d rows and %d columns, not m = %d and n = %d", op.nrow,
                   op.ncol, m, n);
}

template <typename Driver>
SEXP solve(int m, int n, int k, int nu, int nv, const SvdOptions& svd, MatOp* op) {
    Driver svds(m, n, k, nu, nv, svd.ncv, op, svd.tol, svd.maxitr);
    svds.compute();
    return svds.extract();
}

}  // namespace

extern "C" SEXP svds_gen(SEXP A, SEXP m_, SEXP n_, SEXP k_, SEXP nu_, SEXP nv_, SEXP params,
                         SEXP mattype_) {
    return run_entry([&]() -> SEXP {
        OptionList options(params);
        const int m = as_int(m_, "m");
        const int n = as_int(n_, "n");
        const int k = as_int(k_, "k");
        const int nu = as_int(nu_, "nu");
        const int nv = as_int(nv_, "nv");
        const SvdOptions svd(options);
        const int mattype = as_int(mattype_, "mattype");
        svd.check();

        std::unique_ptr<MatOp> op(
            create_mat_op(A, mattype, m, n, 0.0, 0.0, false, 'L', R_NilValue));
        check_shape(*op, m, n);
        // ARPACK always works on the shorter side.
        if (m > n) return solve<SVDsGenTall>(m, n, k, nu, nv, svd, op.get());
        return solve<SVDsGenWide>(m, n, k, nu, nv, svd, op.get());
    });
}
