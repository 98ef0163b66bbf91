// Base of every ARPACK driver: problem parameters, reverse-communication
// state, shared work arrays and the iterate loop.
#ifndef TOLVANE_SOLVERS_EIGS_H
#define TOLVANE_SOLVERS_EIGS_H

#include <Rcpp.h>

#include <string>
#include <vector>

#include "operators/MatOp.h"
#include "r_support.h"

class Eigs {
  public:
    Eigs(int n, int nev, int ncv, MatOp* op, const std::string& which, int workmode, char bmat,
         double tol, int maxitr);
    virtual ~Eigs() {}
    Eigs(const Eigs&) = delete;
    Eigs& operator=(const Eigs&) = delete;

    // Runs the whole ARPACK computation: start vector, the update loop
    // answering every request, the status checks and the post-processing.
    void compute(bool rvec);

    // The result list, built from what ARPACK left behind.
    virtual SEXP extract() = 0;

  protected:
    virtual void error(int stage, int info) = 0;
    virtual void warning(int stage, int info) = 0;
    virtual void aupd() = 0;
    virtual void eupd() = 0;
    // y = OP x: the shift-solve in mode 3, the product otherwise.
    virtual void apply_op(const double* x, double* y);
    // Answers one ARPACK request on workd.
    virtual void apply_op_workd();

    // The start vector: OP x for the fixed vector x, or x itself when OP
    // maps it to zero.
    void init_resid();
    // ARPACK asks through ido = -1 whenever it makes a start vector: first
    // for OP of the start vector, answered with the start vector itself;
    // later, after the Krylov space became invariant, for a new direction,
    // answered with a restart vector.
    void answer_start_request(const double* x, double* y);
    // y = OP x for the start vector x, which also chooses the scale.
    virtual void start_product(const double* x, double* y);
    // y = scale OP x, every entry finite.
    void apply_scaled_op(const double* x, double* y);
    // The same for each of the columns of the n-row, column-major X and Y.
    void apply_scaled_op_to_columns(const double* X, double* Y, int columns);
    // The pass that follows every application of OP: y *= scale, and an
    // error when an entry of y is not finite.
    void finish_product(double* y);
    [[noreturn]] void refuse_non_finite() const;

    // "values", "vectors", "nconv", "niter".
    SEXP build_result(SEXP values, SEXP vectors, SEXP nconv, SEXP niter);

    char bmat;
    int n;
    std::string which;
    int nev;
    double tol;
    int ncv;
    int maxitr;
    int workmode;
    MatOp* op;

    int ido = 0;
    int info = 0;
    int ierr = 0;
    int iparam[11] = {0};
    int ipntr[14] = {0};
    std::vector<double> resid;
    std::vector<double> workd;
    int lworkl = 0;
    std::vector<double> workl;
    bool rvec = false;

    // ARPACK's convergence test turns absolute for Ritz values below about
    // 3.7e-11, so an operator far from unit scale is applied as scale * OP,
    // scale an exact power of two chosen from the start vector's product;
    // the drivers scale the values back. 1 for problems of ordinary scale.
    // The general SVD drivers apply it to each half of their two-step
    // product, so that their OP is scale^2 A'A.
    double scale = 1.0;
    // The ido = -1 requests answered so far.
    int start_requests = 0;

    // Non-finite operator results can make a LAPACK routine inside ARPACK
    // reject its arguments through R's error handler; the ARPACK calls run
    // under this scope so that such an R error unwinds the run as an
    // exception.
    UnwindScope unwind;

    int bmat_code() const { return bmat == 'G' ? 1 : 0; }
    int nconv() const { return iparam[4]; }
    int niter() const { return iparam[8]; }
};

// An R integer vector of length 1.
SEXP int_scalar(int value);

#endif
