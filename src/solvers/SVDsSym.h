// Singular values of a symmetric operator from its eigenvalues of largest
// magnitude; also the base of the general SVD drivers.
#ifndef TOLVANE_SOLVERS_SVDSSYM_H
#define TOLVANE_SOLVERS_SVDSSYM_H

#include "solvers/EigsSym.h"
#include "solvers/compare.h"

// Each eigenpair (lambda, x) of A gives the triplet (|lambda|, x, sign(lambda) x),
// so that A v = d u. The Lanczos driver is a protected base: callers go through
// compute() and extract() only.
class SVDsSym : protected EigsSym {
  public:
    SVDsSym(int n, int k, int nu, int nv, int ncv, MatOp* op, double tol, int maxitr);

    // Runs ARPACK on "LM" in regular mode, with eigenvectors when at least one
    // singular vector of either side is wanted.
    void compute();

    // "d", "u", "v", "nconv", "niter". Called once, after compute().
    SEXP extract() override;

  protected:
    int nu;
    int nv;
    // The singular values, greatest first; empty until extract.
    Rcpp::NumericVector d;
    // order[j]: the column of V that belongs to position j of the sorted
    // values; empty until extract.
    Rcpp::IntegerVector order;

    // Warns when fewer than k values converged; false when none did.
    bool report_convergence();

    // Cuts ritz_values to the converged values, sorts them greatest first by
    // the given ordering and records in order where each came from.
    void sort_ritz_values(bool (*greater)(const ValueIndex&, const ValueIndex&));

    // NULL when count < 1, else the columns order[0 .. min(count, nconv) - 1]
    // of V as a new n-row matrix.
    SEXP sorted_vectors(int count);

    // The SVD result list of the five objects, neither copied nor converted.
    SEXP build_result(SEXP d, SEXP u, SEXP v, SEXP nconv, SEXP niter);

    // The SVD result list with this run's nconv and niter.
    SEXP result(SEXP d, SEXP u, SEXP v);
};

#endif
