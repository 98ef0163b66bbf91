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
            const double im = std::sqrt(4.0 * (l * m - b * c) - (l + m) * (l + m)) * 0.5;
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

// |s - r| <= limit; a NaN agrees with nothing.
bool agrees_with_any(const Complex& s, const ComplexList& R, double limit) {
    return std::any_of(R.begin(), R.end(),
                       [&](const Complex& r) { return modulus(s - r) <= limit; });
}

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
    const size_t wanted = R.size();
    const std::vector<int> partner = conjugate_partners(S);
    const double limit = 1e-8 * largest_modulus(R.data(), R.data() + R.size());
    index.clear();
    // Either member of a pair may be the one that agrees; the pair is then
    // kept whole, in increasing order, even when only one entry was left.
    for (int j = 0; j < static_cast<int>(S.size()) && index.size() < wanted; ++j) {
        if (!agrees_with_any(S[j], R, limit)) continue;
        if (partner[j] < 0) {
            index.push_back(j);
            continue;
        }
        index.push_back(std::min(j, partner[j]));
        index.push_back(std::max(j, partner[j]));
        j = std::max(j, partner[j]);
    }
}
