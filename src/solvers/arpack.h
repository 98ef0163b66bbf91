// ARPACK call layer: the Fortran routines, called with integer codes in place
// of their character arguments. An R error raised inside a routine (by
// LAPACK's argument checks) leaves it as Rcpp::LongjumpException.
#ifndef TOLVANE_SOLVERS_ARPACK_H
#define TOLVANE_SOLVERS_ARPACK_H

#include <R.h>  // FC_LEN_T, the type gfortran passes for character lengths

#include <string>

// "LM" 0, "SM" 1, "LR" 2, "SR" 3, "LI" 4, "SI" 5, "LA" 6, "SA" 7, "BE" 8;
// only the first two characters count, as they stand, and a pair that names
// no selection is -1, which the drivers refuse.
int which_string_to_code(const std::string& which);

// which itself when it names a selection. Otherwise, since the call layer
// would hand the routine "LM" and return the largest values for a typo of
// the smallest, it is refused through status_error(-5), the routine's own
// message; a driver calls this before it allocates anything.
const std::string& checked_which(const std::string& which, void (*status_error)(int));
const char* which_code_to_string(int code);
char bmat_code_to_char(int code);
char howmny_code_to_char(int code);

void dsaupd_c(int* ido, int* bmat, int* n, int* which, int* nev, double* tol, double* resid,
              int* ncv, double* v, int* ldv, int* iparam, int* ipntr, double* workd, double* workl,
              int* lworkl, int* info);

void dnaupd_c(int* ido, int* bmat, int* n, int* which, int* nev, double* tol, double* resid,
              int* ncv, double* v, int* ldv, int* iparam, int* ipntr, double* workd, double* workl,
              int* lworkl, int* info);

void dseupd_c(int* rvec, int* howmny, int* select, double* d, double* z, int* ldz, double* sigma,
              int* bmat, int* n, int* which, int* nev, double* tol, double* resid, int* ncv,
              double* v, int* ldv, int* iparam, int* ipntr, double* workd, double* workl,
              int* lworkl, int* info);

#endif
