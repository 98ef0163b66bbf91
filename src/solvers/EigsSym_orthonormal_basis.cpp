// The path of EigsSym::eupd for a Lanczos basis that has lost orthogonality,
// where dseupd's values and vectors cannot be trusted: the Ritz pairs of an
// orthonormal basis of its range take their place, the most wanted ones that
// pass ARPACK's convergence test on their true residuals.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "solvers/EigsSym.h"
#include "solvers/arpack.h"
#include "solvers/basis_checks.h"
#include "solvers/wanted_values.h"

namespace {

// The positions of the count values of theta (increasing) that the symmetric
// selection rule of which_code ranks first, in increasing order.
std::vector<int> most_wanted_real(const Eigen::VectorXd& theta, int count, int which_code) {
    const int size = static_cast<int>(theta.size());
    if (which_code == 8) {
        // "BE": half from each end, the odd one from the high end.
        const int low = count / 2, high = count - low;
        std::vector<int> kept(low);
        std::iota(kept.begin(), kept.end(), 0);
        for (int p = size - high; p < size; ++p) kept.push_back(p);
        return kept;
    }
    ComplexList values(size);
    for (int p = 0; p < size; ++p) values[p] = Complex(theta(p), 0.0);
    // "LA" and "SA" rank as "LR" and "SR" do; "LM" and "SM" as they stand.
    const int general_code = which_code == 6 ? 2 : which_code == 7 ? 3 : which_code;
    return most_wanted(values, count, general_code, false);
}

}  // namespace

void EigsSym::eupd_from_orthonormal_basis() {
    Eigen::Map<Eigen::MatrixXd> basis(V.begin(), n, ncv);
    Eigen::MatrixXd OPQ(n, ncv);
    orthonormalise(basis, OPQ);
    apply_scaled_op_to_columns(basis.data(), OPQ.data(), ncv);
    Eigen::MatrixXd H = basis.transpose() * OPQ;
    H = (H + H.transpose()) * 0.5;
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(H);
    if (eigen.info() != Eigen::Success)
        Rcpp::stop("the eigen decomposition of the projected matrix did not converge");
    const Eigen::VectorXd& theta = eigen.eigenvalues();

    // Never more than dsaupd counted, nor than ritz_values holds.
    const int wanted_count = std::min(std::min(nconv(), ncv), static_cast<int>(ritz_values.size()));
    const std::vector<int> wanted =
        most_wanted_real(theta, std::max(wanted_count, 0), which_string_to_code(which));
    const int size = static_cast<int>(wanted.size());
    Eigen::MatrixXd Z(ncv, size);
    for (int p = 0; p < size; ++p) Z.col(p) = eigen.eigenvectors().col(wanted[p]);
    const Eigen::MatrixXd W = basis * Z;
    const Eigen::MatrixXd OPW = OPQ * Z;

    // Ritz vectors and values as dseupd leaves them: of A / scale at
    // sigma / scale in shift-and-invert mode, of scale * A otherwise. The
    // columns of V are written only after W is formed from them.
    const double OPQ_norm = OPQ.norm();
    int count = 0;
    for (int p = 0; p < size; ++p) {
        const double t = theta(wanted[p]);
        const double residual = (OPW.col(p) - t * W.col(p)).norm();
        if (!passes_convergence_test(residual, std::fabs(t), tol, n, ncv, OPQ_norm)) continue;
        basis.col(count) = W.col(p);
        ritz_values[count] = workmode == 3 ? op->sigmar / scale + 1.0 / t : t;
        ++count;
    }
    iparam[4] = count;
}
