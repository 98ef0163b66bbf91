// The fixed start vector from which every run begins.
#ifndef TOLVANE_SOLVERS_START_VECTOR_H
#define TOLVANE_SOLVERS_START_VECTOR_H

// Fills x[0 .. n - 1]: the table for the first 10000 entries, then a
// deterministic sequence of the same distribution, uniform on (-1, 1) and
// never 0. The vector for n is a prefix of the vector for any larger n, and
// the same on every call.
void fill_start_vector(double* x, int n);

#endif
