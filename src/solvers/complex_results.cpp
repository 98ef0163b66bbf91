/*
 * Orders complex eigenvalues and copies them into new R objects. One test, all_real, steers both:
 * a list with negligible imaginary parts is sorted by real part and becomes numeric, while a
 * single complex value switches the whole list to modulus order and complex output.
 */
#include "solvers/complex_results.h"

#include <algorithm>
#include <cmath>

#include "r_support.h"

namespace {

bool all_real_list(const ComplexList& values) {
    return all_real(values.data(), values.data() + values.size());
}

// Real parts into a double vector, or the values into a complex one.
SEXP wrap_entries(const Complex* begin, const Complex* end) {
    const R_xlen_t count = end - begin;
    if (all_real(begin, end)) {
        // Nothing allocates between here and the return, so out stays unprotected; a caller must
        // protect it before its next R allocation.
        SEXP out = alloc_vector(REALSXP, count);
        double* data = REAL(out);
        for (R_xlen_t i = 0; i < count; ++i) data[i] = begin[i].real();
        return out;
    }
    SEXP out = alloc_vector(CPLXSXP, count);
    Rcomplex* data = COMPLEX(out);
    for (R_xlen_t i = 0; i < count; ++i) {
        data[i].r = begin[i].real();
        data[i].i = begin[i].imag();
    }
    return out;
}

}  // namespace

double modulus(const Complex& z) { return std::hypot(z.real(), z.imag()); }

double largest_modulus(const Complex* begin, const Complex* end) {
    double largest = 0.0;
    // The argument order matters: std::max keeps its first argument when the second is NaN.
    for (const Complex* z = begin; z != end; ++z) largest = std::max(largest, modulus(*z));
    return largest;
}

bool all_real(const Complex* begin, const Complex* end) {
    // With a largest modulus of 2 the limit is 2e-12. For all zeros it is 0, which the <= below
    // still accepts; an empty list counts as real.
    const double limit = 1e-12 * largest_modulus(begin, end);
    return std::all_of(begin, end, [&](const Complex& z) { return std::abs(z.imag()) <= limit; });
}

bool compare_real_greater(const Complex& a, const Complex& b) { return a.real() > b.real(); }

bool compare_mod_greater(const Complex& a, const Complex& b) { return modulus(a) > modulus(b); }

bool compare_pair_real_greater(const ComplexIndex& a, const ComplexIndex& b) {
    return compare_real_greater(a.first, b.first);
}

bool compare_pair_mod_greater(const ComplexIndex& a, const ComplexIndex& b) {
    return compare_mod_greater(a.first, b.first);
}

void sort_eigenvalues(ComplexList& values) {
    // One rule serves the whole list: -3, 2 sorts to 2, -3, but with 1+1i added the order is -3,
    // 2, 1+1i.
    std::sort(values.begin(), values.end(),
              all_real_list(values) ? compare_real_greater : compare_mod_greater);
}

void sort_eigenvalues_with_index(ComplexList& values, std::vector<int>& index) {
    if (values.size() != index.size()) return;
    std::vector<ComplexIndex> pairs(values.size());
    for (size_t p = 0; p < pairs.size(); ++p) pairs[p] = ComplexIndex(values[p], index[p]);
    std::sort(pairs.begin(), pairs.end(),
              all_real_list(values) ? compare_pair_real_greater : compare_pair_mod_greater);
    for (size_t p = 0; p < pairs.size(); ++p) {
        values[p] = pairs[p].first;
        index[p] = pairs[p].second;
    }
}

SEXP wrap_complex_vector(const ComplexList& values) {
    return wrap_entries(values.data(), values.data() + values.size());
}

SEXP wrap_complex_matrix(const Eigen::MatrixXcd& matrix) {
    const int rows = static_cast<int>(matrix.rows()), cols = static_cast<int>(matrix.cols());
    Rcpp::Shield<SEXP> out(wrap_entries(matrix.data(), matrix.data() + matrix.size()));
    // An R error here becomes a C++ exception, so the Shield is released on the way out.
    Rcpp::unwindProtect([&]() -> SEXP {
        SEXP dim = PROTECT(Rf_allocVector(INTSXP, 2));
        INTEGER(dim)[0] = rows;
        INTEGER(dim)[1] = cols;
        Rf_setAttrib(out, R_DimSymbol, dim);
        UNPROTECT(1);
        return R_NilValue;
    });
    return out;
}
