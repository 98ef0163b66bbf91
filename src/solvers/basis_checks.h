// Checks of the Krylov basis that ARPACK leaves behind. ARPACK makes each new
// basis vector orthogonal to the others, yet over many restarts (long runs
// after the smallest values, chiefly) its basis can drift until two columns
// are nearly parallel, while its convergence estimates still take the
// columns as orthonormal: its "converged" values are then not always
// eigenvalues. Such a basis is replaced by an orthonormal basis of its range,
// and the Ritz pairs of that are tested on their true residuals.
#ifndef TOLVANE_SOLVERS_BASIS_CHECKS_H
#define TOLVANE_SOLVERS_BASIS_CHECKS_H

#include <RcppEigen.h>

// Whether |V'V - I| (Frobenius norm) is at most 1e-11: below that the
// projection V' OP V moves the Ritz values by about that relative to their
// size (for a normal projection), and the vectors' norms by less. A sound
// basis stays at the rounding level, about 1e-14 with 1e5 rows.
bool is_orthonormal(const Eigen::Ref<const Eigen::MatrixXd>& V);

// Replaces V by the leading columns of Q of its Householder QR: orthonormal,
// and spanning the range of V (a space of full dimension that holds it, when
// V is rank deficient). work is scratch of V's size.
void orthonormalise(Eigen::Ref<Eigen::MatrixXd> V, Eigen::MatrixXd& work);

// ARPACK's convergence test on the true residual |OP w - theta w| of a unit
// Ritz vector w: at most tol max(eps^(2/3), |theta|), where tol <= 0 stands
// for eps, with room for the rounding of the residual. That room is ten
// times a typical bound for sums over the ncv columns and products with rows
// of up to n entries, since at tol <= 0, and for values far below |OP|, the
// test alone asks for less than rounding leaves; OPV_norm is the Frobenius
// norm of OP applied to the orthonormal basis. With 1e5 rows and 20 columns
// the room is about 1e-12 |OP V|.
bool passes_convergence_test(double residual, double theta_modulus, double tol, int n, int ncv,
                             double OPV_norm);

#endif
