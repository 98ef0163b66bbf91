// ARPACK status codes and convergence counts as R warnings and errors.
#ifndef TOLVANE_SOLVERS_ARPACK_STATUS_H
#define TOLVANE_SOLVERS_ARPACK_STATUS_H

// Warnings for the update routines' positive statuses 1 and 3; any other
// status gives none.
void dsaupd_warning(int info);
void dnaupd_warning(int info);

// The warning that fewer than k values converged: "only N eigenvalues
// converged, less than k", or "only N singular values converged, less than
// k = K".
enum class ValueKind { eigenvalues, singular_values };
void warn_fewer_converged(int nconv, int k, ValueKind kind);

// Errors for negative statuses; they never return.
[[noreturn]] void dsaupd_error(int info);
[[noreturn]] void dnaupd_error(int info);
[[noreturn]] void dseupd_error(int info);

#endif
