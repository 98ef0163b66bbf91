// Orderings of (value, position) pairs used by the result sorts.
#ifndef TOLVANE_SOLVERS_COMPARE_H
#define TOLVANE_SOLVERS_COMPARE_H

#include <cmath>
#include <utility>

typedef std::pair<double, int> ValueIndex;

// Greater value first; the position breaks no tie.
inline bool compare_pair_value_greater(const ValueIndex& a, const ValueIndex& b) {
    return a.first > b.first;
}

// Greater magnitude first; a NaN magnitude is never greater.
inline bool compare_pair_abs_greater(const ValueIndex& a, const ValueIndex& b) {
    return std::fabs(a.first) > std::fabs(b.first);
}

#endif
