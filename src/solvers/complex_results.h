// Complex eigenvalue results: their ordering and their conversion to R.
#ifndef TOLVANE_SOLVERS_COMPLEX_RESULTS_H
#define TOLVANE_SOLVERS_COMPLEX_RESULTS_H

#include <RcppEigen.h>

#include <complex>
#include <utility>
#include <vector>

typedef std::complex<double> Complex;
typedef std::vector<Complex> ComplexList;
typedef std::pair<Complex, int> ComplexIndex;

// hypot(real part, imaginary part).
double modulus(const Complex& z);

// The largest modulus of the values, 0 for none; NaN moduli are passed over.
double largest_modulus(const Complex* begin, const Complex* end);

// A value of a list counts as real when its imaginary part is at most 1e-12
// times the largest modulus in the list; a NaN imaginary part counts as
// complex. The list is real when every value is.
bool all_real(const Complex* begin, const Complex* end);

// Greater first, by real part or by modulus; each is strict, so NaN keys
// compare as not greater either way, and the index of a pair breaks no tie.
bool compare_real_greater(const Complex& a, const Complex& b);
bool compare_mod_greater(const Complex& a, const Complex& b);
bool compare_pair_real_greater(const ComplexIndex& a, const ComplexIndex& b);
bool compare_pair_mod_greater(const ComplexIndex& a, const ComplexIndex& b);

// Orders the whole list greater first: by real part when every value is
// real, otherwise every value by its modulus.
void sort_eigenvalues(ComplexList& values);

// The same order for the pairs (values[p], index[p]), written back into both
// lists; lists of different lengths are left alone.
void sort_eigenvalues_with_index(ComplexList& values, std::vector<int>& index);

// An R numeric vector of the real parts when every value is real, otherwise
// an R complex vector of the values as they are.
SEXP wrap_complex_vector(const ComplexList& values);

// The same test over every entry; the result carries "dim" and nothing else.
SEXP wrap_complex_matrix(const Eigen::MatrixXcd& matrix);

#endif
