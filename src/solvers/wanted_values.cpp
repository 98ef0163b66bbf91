#include "solvers/wanted_values.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The key by which the rule ranks a value, smaller first.
double rank_key(const Complex& z, int which_code) {
    switch (which_code) {
        case 1:  // SM
            return modulus(z);
        case 2:  // LR
            return -z.real();
        case 3:  // SR
            return z.real();
        case 4:  // LI
            return -std::fabs(z.imag());
        case 5:  // SI
            return std::fabs(z.imag());
        default:  // LM
            return -modulus(z);
    }
}

}  // namespace

std::vector<int> most_wanted(const ComplexList& values, int count, int which_code,
                             bool flipped_sign) {
    const int size = static_cast<int>(values.size());
    std::vector<double> key(size);
    for (int p = 0; p < size; ++p) key[p] = rank_key(values[p], which_code);
    std::vector<int> ranked(size);
    std::iota(ranked.begin(), ranked.end(), 0);
    std::stable_sort(ranked.begin(), ranked.end(), [&](int a, int b) { return key[a] < key[b]; });

    std::vector<int> kept(ranked.begin(), ranked.begin() + count);
    // A pair has one key, so a cut through it falls between its members; the
    // one returned with a negative imaginary part then gives way to its
    // partner.
    for (int& p : kept) {
        const double imag = flipped_sign ? -values[p].imag() : values[p].imag();
        if (!(imag < 0.0)) continue;
        const Complex partner = std::conj(values[p]);
        const auto dropped = std::find_if(ranked.begin() + count, ranked.end(),
                                          [&](int q) { return values[q] == partner; });
        const bool partner_kept =
            std::any_of(kept.begin(), kept.end(), [&](int q) { return values[q] == partner; });
        if (dropped != ranked.end() && !partner_kept) p = *dropped;
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}
