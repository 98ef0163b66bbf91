// Symmetric eigenvalue driver: ARPACK's dsaupd and dseupd.
#ifndef TOLVANE_SOLVERS_EIGSSYM_H
#define TOLVANE_SOLVERS_EIGSSYM_H

#include "solvers/Eigs.h"

class EigsSym : public Eigs {
  public:
    EigsSym(int n, int nev, int ncv, MatOp* op, const std::string& which, int workmode, char bmat,
            double tol, int maxitr);

    // Converged eigenvalues in decreasing order and, when asked for, their
    // eigenvectors as matrix columns in the same order.
    SEXP extract() override;

  protected:
    void error(int stage, int info) override;
    void warning(int stage, int info) override;
    void aupd() override;
    void eupd() override;

    // Lanczos basis during the iteration, Ritz vectors after dseupd with
    // vectors: column j belongs to entry j of ritz_values. n x ncv and nev
    // values for every problem ARPACK accepts; see allocated_basis_size.
    Rcpp::NumericMatrix V;
    Rcpp::NumericVector ritz_values;

    // Replaces ritz_values by its first count entries.
    void cut_ritz_values(int count);

  private:
    // In place of dseupd when dsaupd's basis has lost orthogonality: the
    // first nconv entries of ritz_values and columns of V, as dseupd would
    // leave them, for the Ritz pairs that pass the convergence test, and
    // nconv their number.
    void eupd_from_orthonormal_basis();
    // dseupd's values, of A / scale in shift-and-invert mode and of scale * A
    // otherwise, to eigenvalues of A.
    void unscale_ritz_values();
};

#endif
