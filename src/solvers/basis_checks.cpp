/*
 * Tests whether a basis is orthonormal, rebuilds one that is not, and judges residuals against a
 * tolerance with room for rounding; no state survives a call.
 */
#include "solvers/basis_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const double eps = std::numeric_limits<double>::epsilon();

const double orthonormality_limit = 1e-11;

}  // namespace

bool is_orthonormal(const Eigen::Ref<const Eigen::MatrixXd>& V) {
    // One triangle of V'V - I by a rank update: half the work of a product.
    Eigen::MatrixXd lower = -Eigen::MatrixXd::Identity(V.cols(), V.cols());
    lower.selfadjointView<Eigen::Lower>().rankUpdate(V.transpose());
    const Eigen::MatrixXd G = lower.selfadjointView<Eigen::Lower>();
    // A NaN in V makes this comparison false, so such a basis counts as not orthonormal.
    return G.norm() <= orthonormality_limit;
}

void orthonormalise(Eigen::Ref<Eigen::MatrixXd> V, Eigen::MatrixXd& work) {
    // The factorisation is in place: V holds the reflectors until the last line overwrites it, and
    // work must arrive with V's size.
    Eigen::HouseholderQR<Eigen::Ref<Eigen::MatrixXd>> qr(V);
    work.setIdentity();
    work.applyOnTheLeft(qr.householderQ());
    V = work;
}

bool passes_convergence_test(double residual, double theta_modulus, double tol, int n, int ncv,
                             double OPV_norm) {
    const double test_tol = std::max(tol, eps);
    const double eps23 = std::pow(eps, 2.0 / 3.0);
    const double rounding = 10 * (ncv + std::sqrt(static_cast<double>(n))) * eps * OPV_norm;
    return residual <= test_tol * std::max(eps23, theta_modulus) + rounding;
}
