// Element counts of ARPACK arrays and result matrices: 32-bit, never wrapped.
#ifndef TOLVANE_SOLVERS_SIZES_H
#define TOLVANE_SOLVERS_SIZES_H

// Refuses a negative dimension.
void check_nonnegative(const char* name, int value);

// The count as an int, or an error naming it when it exceeds 2^31 - 1.
int checked_count(const char* what, long long count);

// The number of basis vectors the arrays are allocated for: ncv, or n when
// ncv exceeds it. ARPACK refuses ncv > n (and nev >= ncv) at its first call,
// before it reads any array, so a refused problem needs no arrays of the size
// it asked for, and a k or ncv far beyond n costs no allocation of its own.
int allocated_basis_size(int n, int ncv);

#endif
