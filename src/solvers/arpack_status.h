// ARPACK status codes as R warnings and errors.
#ifndef TOLVANE_SOLVERS_ARPACK_STATUS_H
#define TOLVANE_SOLVERS_ARPACK_STATUS_H

// Warnings for the update routines' positive statuses 1 and 3; any other
// status gives none.
void dsaupd_warning(int info);
void dnaupd_warning(int info);

// Errors for negative statuses; they never return.
[[noreturn]] void dsaupd_error(int info);
[[noreturn]] void dnaupd_error(int info);
[[noreturn]] void dseupd_error(int info);

#endif
