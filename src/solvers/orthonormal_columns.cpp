#include "solvers/orthonormal_columns.h"

#include <RcppEigen.h>

namespace {

typedef Eigen::Map<Eigen::MatrixXd> Columns;

// Classical Gram-Schmidt, repeated once, which leaves w orthogonal to the
// first j columns to working precision; returns the norm that w keeps.
double orthogonalise(const Columns& Q, int j, Eigen::VectorXd& w) {
    if (j > 0) {
        for (int pass = 0; pass < 2; ++pass) w -= Q.leftCols(j) * (Q.leftCols(j).transpose() * w);
    }
    return w.stableNorm();
}

}  // namespace

void complete_orthonormal_column(double* data, int rows, int j) {
    Columns Q(data, rows, j + 1);
    Eigen::VectorXd w = Q.col(j);
    const double start = w.stableNorm();
    if (start > 0.0) {
        const double kept = orthogonalise(Q, j, w);
        if (kept > 0.5 * start) {
            Q.col(j) = w / kept;
            return;
        }
    }
    // The squared norms that the unit vectors lose add up to j, so at most
    // 4j/3 of them lose more than 3/4 (keep less than half their norm): the
    // search ends within the first 4j/3 + 1 unless the columns nearly fill
    // the space, where the unit vector that keeps most serves.
    Eigen::VectorXd best;
    double best_kept = -1.0;
    for (int t = 0; t < rows; ++t) {
        w.setZero();
        w(t) = 1.0;
        const double kept = orthogonalise(Q, j, w);
        if (kept > 0.5) {
            Q.col(j) = w / kept;
            return;
        }
        if (kept > best_kept) {
            best_kept = kept;
            best = w;
        }
    }
    Q.col(j) = best / best_kept;
}
