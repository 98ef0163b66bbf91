// ARPACK's selection rule, applied when more values converged than were
// asked for.
#ifndef TOLVANE_SOLVERS_WANTED_VALUES_H
#define TOLVANE_SOLVERS_WANTED_VALUES_H

#include <vector>

#include "solvers/complex_results.h"

// The positions, increasing, of the count values that the selection rule of
// which_code (which_string_to_code) ranks first: largest or smallest
// modulus, real part or magnitude of the imaginary part; equal keys keep
// their order. When the cut separates the two members of a conjugate pair,
// the member kept is the one whose imaginary part is positive, or negative
// when flipped_sign tells that the values are returned with the sign of
// their imaginary parts changed (the back-transform 1 / nu + sigma does
// that). Requires count <= values.size().
std::vector<int> most_wanted(const ComplexList& values, int count, int which_code,
                             bool flipped_sign);

#endif
