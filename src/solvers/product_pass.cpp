#include "solvers/product_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// log2 of the 2-norm, formed from the largest magnitude and the sum of the
// squares relative to it, so that neither overflows nor underflows; -inf for
// a zero vector and NaN or +inf when an entry is not finite.
double log2_norm(const double* v, int n) {
    double largest = 0.0;
    for (int i = 0; i < n; ++i) largest = std::max(largest, std::fabs(v[i]));
    if (largest == 0.0 || !std::isfinite(largest)) return std::log2(largest);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = v[i] / largest;
        sum += t * t;
    }
    return std::log2(largest) + 0.5 * std::log2(sum);
}

// An entry is NaN or infinite exactly when its exponent bits are all ones;
// adding one to the exponent field then carries into the sign bit.
inline std::uint64_t non_finite_bit(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7ff0000000000000ULL) + 0x0010000000000000ULL;
}

// The window of sizes that run unscaled, and the size an operator outside it
// is scaled to (log2 of each). Scaled to 2^200, an operator keeps Ritz values
// down to 2^-235 of its largest above ARPACK's floor, and stays far from
// overflow. A Gram operator is scaled to unit size instead: its intermediate
// product c A x is then of unit size and A'(c A x) about as large as A x,
// which is representable whenever A x is.
const double smallest_log_size = -20.0;
const double largest_log_size = 400.0;
const double scaled_log_size = 200.0;
const double scaled_gram_log_size = 0.0;

}  // namespace

double balancing_scale(const double* x, int nx, const double* y, int ny, int power) {
    const double log_ratio = log2_norm(y, ny) - log2_norm(x, nx);
    const double log_size = power * log_ratio;
    if (!std::isfinite(log_ratio) ||
        (log_size >= smallest_log_size && log_size <= largest_log_size))
        return 1.0;
    // The exponent of the whole operator, power times that of the scale, is
    // even, so that square roots of scaled entries scale exactly too.
    const double target = power == 1 ? scaled_log_size : scaled_gram_log_size;
    const double step = power % 2 == 0 ? 1.0 : 2.0;
    const double exponent = step * std::round((target / power - log_ratio) / step);
    // The scale stays a normal number.
    return std::ldexp(1.0, static_cast<int>(std::min(1022.0, std::max(-1022.0, exponent))));
}

bool scale_and_test_finite(double* y, int n, double scale) {
    std::uint64_t flags = 0;
    if (scale == 1.0) {
        for (int i = 0; i < n; ++i) flags |= non_finite_bit(y[i]);
    } else {
        for (int i = 0; i < n; ++i) {
            y[i] *= scale;
            flags |= non_finite_bit(y[i]);
        }
    }
    return (flags >> 63) == 0;
}

bool is_zero_vector(const double* y, int n) {
    return std::all_of(y, y + n, [](double v) { return v == 0.0; });
}
