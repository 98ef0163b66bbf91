#include "solvers/ritz_vectors.h"

#include <algorithm>
#include <cmath>

void schur_eigenvalues(const Eigen::MatrixXd& T, ComplexList& S) {
    const int size = static_cast<int>(T.cols());
    S.assign(size, Complex(0.0, 0.0));
    for (int i = 0; i < size;) {
        if (i < size - 1 && !(std::abs(T(i + 1, i)) < 1e-16)) {
            const double l = T(i, i), m = T(i + 1, i + 1), b = T(i, i + 1), c = T(i + 1, i);
            const double re = (l + m) * 0.5;
            // 4 (l m - b c) - (l + m)^2, written without the difference of
            // two squares of l + m, which would bury an imaginary part below
            // about sqrt(eps) |l + m| in rounding.
            const double d = l - m;
            const double im = std::sqrt(-d * d - 4.0 * b * c) * 0.5;
            S[i] = Complex(re, im);
            S[i + 1] = Complex(re, -im);
            i += 2;
        } else {
            S[i] = Complex(T(i, i), 0.0);
            i += 1;
        }
    }
}

namespace {

// The position of the other member of each conjugate pair in S, or -1. A
// pair starts at a value whose imaginary part is not zero (NaN included) and
// takes the next position with it.
std::vector<int> conjugate_partners(const ComplexList& S) {
    const int size = static_cast<int>(S.size());
    std::vector<int> partner(size, -1);
    for (int p = 0; p < size;) {
        if (S[p].imag() != 0.0 && p + 1 < size) {
            partner[p] = p + 1;
            partner[p + 1] = p;
            p += 2;
        } else {
            p += 1;
        }
    }
    return partner;
}

}  // namespace

void match_ritz_values(const ComplexList& R, const ComplexList& S, std::vector<int>& index) {
    const int size = static_cast<int>(S.size());
    const std::vector<int> partner = conjugate_partners(S);
    // A conjugate pair is one unit, named by its first position, with room
    // for two Ritz values (a value and its conjugate); a real position has
    // room for one.
    std::vector<int> unit(size);
    std::vector<int> room(size, 0);
    for (int j = 0; j < size; ++j) {
        unit[j] = partner[j] < 0 ? j : std::min(j, partner[j]);
        room[unit[j]] = partner[j] < 0 ? 1 : 2;
    }
    // Every (Ritz value, unit) pair within the limit, nearest first. A NaN
    // distance is never within it. Recomputing H moves its eigenvalues by
    // about eps |H|, whatever their own size, so the limit is relative to the
    // largest of them: a wanted value far smaller than |H| (the smallest of a
    // wide spectrum) still finds its match.
    const double limit = 1e-8 * largest_modulus(S.data(), S.data() + S.size());
    struct Candidate {
        double distance;
        int ritz;
        int unit;
    };
    std::vector<Candidate> candidates;
    for (int q = 0; q < static_cast<int>(R.size()); ++q)
        for (int j = 0; j < size; ++j) {
            const double distance = modulus(S[j] - R[q]);
            if (distance <= limit) candidates.push_back({distance, q, unit[j]});
        }
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    // Each Ritz value takes the nearest unit that still has room, so a limit
    // as wide as the largest modulus allows cannot hand a converged value a
    // Schur eigenvalue that belongs to no converged one: in shift-and-invert
    // mode the Ritz values span many orders of magnitude, and the small ones
    // lie well within such a limit of unconverged eigenvalues.
    std::vector<char> taken(R.size(), 0);
    std::vector<char> kept(size, 0);
    for (const Candidate& c : candidates) {
        if (taken[c.ritz] || room[c.unit] == 0) continue;
        taken[c.ritz] = 1;
        --room[c.unit];
        kept[c.unit] = 1;
    }
    index.clear();
    for (int j = 0; j < size; ++j)
        if (kept[unit[j]]) index.push_back(j);
}

void keep_passed(const ComplexList& S, const std::vector<char>& passed, std::vector<int>& index) {
    const std::vector<int> partner = conjugate_partners(S);
    std::vector<char> failed(S.size(), 0);
    for (size_t p = 0; p < index.size(); ++p) {
        if (passed[p]) continue;
        failed[index[p]] = 1;
        if (partner[index[p]] >= 0) failed[partner[index[p]]] = 1;
    }
    std::vector<int> kept;
    for (int j : index)
        if (!failed[j]) kept.push_back(j);
    index.swap(kept);
}

Eigen::MatrixXcd real_times_complex(const Eigen::Ref<const Eigen::MatrixXd>& Q,
                                    const Eigen::MatrixXcd& Z) {
    Eigen::MatrixXcd QZ(Q.rows(), Z.cols());
    QZ.real() = Q * Z.real();
    QZ.imag() = Q * Z.imag();
    return QZ;
}
