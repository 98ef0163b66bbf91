// Element counts of ARPACK arrays and result matrices: 32-bit, never wrapped.
#ifndef TOLVANE_SOLVERS_SIZES_H
#define TOLVANE_SOLVERS_SIZES_H

// Refuses a negative dimension.
void check_nonnegative(const char* name, int value);

// The count as an int, or an error naming it when it exceeds 2^31 - 1.
int checked_count(const char* what, long long count);

#endif
