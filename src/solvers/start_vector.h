// The fixed vectors from which every run begins, and those it continues from
// when its Krylov space becomes invariant.
#ifndef TOLVANE_SOLVERS_START_VECTOR_H
#define TOLVANE_SOLVERS_START_VECTOR_H

// Fills x[0 .. n - 1]: the table for the first 10000 entries, then a
// deterministic sequence of the same distribution, uniform on (-1, 1) and
// never 0. The vector for n is a prefix of the vector for any larger n, and
// the same on every call.
void fill_start_vector(double* x, int n);

// Fills x[0 .. n - 1] with restart vector number `restart` (1, 2, ...) of a
// run: the same distribution, from a stream of the sequence that neither the
// start vector nor any other restart vector shares, and the same on every
// call, so that a run that needs new directions stays reproducible.
void fill_restart_vector(double* x, int n, int restart);

#endif
