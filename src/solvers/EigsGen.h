// General eigenvalue driver: ARPACK's dnaupd. The eigenvalues, and on request
// the Ritz vectors, are recovered from the Arnoldi factorisation that dnaupd
// leaves behind, without a post-processing call.
#ifndef TOLVANE_SOLVERS_EIGSGEN_H
#define TOLVANE_SOLVERS_EIGSGEN_H

#include <vector>

#include "solvers/Eigs.h"
#include "solvers/complex_results.h"

class EigsGen : public Eigs {
  public:
    EigsGen(int n, int nev, int ncv, MatOp* op, const std::string& which, int workmode, char bmat,
            double tol, int maxitr);
    ~EigsGen() override {}

    // At most nev converged eigenvalues, greater first (by real part when all
    // are real, else by modulus), real or complex, and when asked for their
    // eigenvectors as matrix columns in the same order. Runs once per driver:
    // the path with vectors overwrites the Hessenberg matrix in workl, and the
    // basis V when it has lost orthogonality.
    SEXP extract() override;

  protected:
    void error(int stage, int info) override;
    void warning(int stage, int info) override;
    void aupd() override;
    void eupd() override {}

    // In shift-and-invert mode with a real shift, turns Ritz values nu of OP
    // into eigenvalues 1 / nu + sigmar of A; otherwise leaves them alone.
    void back_transform(ComplexList& values) const;
    // Whether back_transform changes the values.
    bool transforms_back() const;

    // Arnoldi basis: n rows, ncv columns, column-major (fewer when ncv > n,
    // which ARPACK refuses; see allocated_basis_size).
    std::vector<double> V;

  private:
    SEXP extract_values(ComplexList& ritz);
    // The values, and when return_vectors is set the vectors, from the Schur
    // form of the recomputed projection: the path with vectors, also taken
    // without them when dnaupd's basis has lost orthogonality.
    SEXP extract_vectors(const ComplexList& ritz, bool return_vectors);
    // When more than nev values are available, keeps the nev that ARPACK's
    // selection rule ranks first for which, in their order, with their
    // entries of index when it is given.
    void keep_wanted(ComplexList& values, std::vector<int>* index) const;
    // Ritz values of scale * OP to eigenvalues of A (or of OP, for a complex
    // shift).
    void unscale_and_back_transform(ComplexList& values) const;
    // Replaces the Hessenberg matrix in workl by the projection H = V' OP V,
    // and gives OP V in OPV (n x ncv). A basis that has lost orthogonality is
    // first replaced by an orthonormal basis of its range; returns whether it
    // was.
    bool recompute_h(Eigen::MatrixXd& OPV);
    // Keeps the positions of index (as match_ritz_values leaves them) whose
    // Ritz pairs (E[j], V Z_j) pass ARPACK's convergence test on their true
    // residuals, from OPV = OP V; a conjugate pair is kept or dropped whole.
    void keep_converged(const Eigen::MatrixXd& OPV, const Eigen::VectorXcd& E,
                        const Eigen::MatrixXcd& Z, const ComplexList& S,
                        std::vector<int>& index) const;
    // The Ritz vectors V Z as an R matrix, real when Z is.
    SEXP ritz_vector_matrix(const Eigen::MatrixXcd& Z) const;
    // With vectors, the warning "no converged eigenvalues found" and the
    // list without values or vectors; without them, the values path's list
    // for none converged.
    SEXP no_converged_result(bool return_vectors);
};

#endif
