/*
 * Translates integer codes into the character arguments of three ARPACK routines and forwards
 * everything else by pointer, so that the routines update the caller's status, counters and work
 * arrays in place. A selection string becomes a code in which_string_to_code, where checked_which
 * can refuse it, and turns back into text just before the call, where a bad code no longer stops
 * anything. The update routines work by reverse communication: the caller repeats the call,
 * keeping the arrays between calls, until ido reports the end.
 */
#include "solvers/arpack.h"

extern "C" {

// The trailing FC_LEN_T arguments are the lengths gfortran expects by value after all others, one
// for each character argument and in the same order.
void F77_NAME(dsaupd)(int* ido, const char* bmat, int* n, const char* which, int* nev, double* tol,
                      double* resid, int* ncv, double* v, int* ldv, int* iparam, int* ipntr,
                      double* workd, double* workl, int* lworkl, int* info, FC_LEN_T bmat_len,
                      FC_LEN_T which_len);

void F77_NAME(dnaupd)(int* ido, const char* bmat, int* n, const char* which, int* nev, double* tol,
                      double* resid, int* ncv, double* v, int* ldv, int* iparam, int* ipntr,
                      double* workd, double* workl, int* lworkl, int* info, FC_LEN_T bmat_len,
                      FC_LEN_T which_len);

void F77_NAME(dseupd)(int* rvec, const char* howmny, int* select, double* d, double* z, int* ldz,
                      double* sigma, const char* bmat, int* n, const char* which, int* nev,
                      double* tol, double* resid, int* ncv, double* v, int* ldv, int* iparam,
                      int* ipntr, double* workd, double* workl, int* lworkl, int* info,
                      FC_LEN_T howmny_len, FC_LEN_T bmat_len, FC_LEN_T which_len);
}

int which_string_to_code(const std::string& which) {
    // A missing character reads as '\0', which matches no case, so "" and "L" both give -1. Case
    // matters and the tail does not: "la" gives -1, "LARGE" gives 6.
    const char first = which.empty() ? '\0' : which[0];
    const char second = which.size() < 2 ? '\0' : which[1];
    switch (first) {
        case 'L':
            switch (second) {
                case 'M':
                    return 0;
                case 'R':
                    return 2;
                case 'I':
                    return 4;
                case 'A':
                    return 6;
                default:
                    return -1;
            }
        case 'S':
            switch (second) {
                case 'M':
                    return 1;
                case 'R':
                    return 3;
                case 'I':
                    return 5;
                case 'A':
                    return 7;
                default:
                    return -1;
            }
        case 'B':
            return second == 'E' ? 8 : -1;
        default:
            return -1;
    }
}

const std::string& checked_which(const std::string& which, void (*status_error)(int)) {
    // The code -5 is the one whose text lists the valid selections. The argument itself is
    // returned, so the result lives only as long as the string passed in.
    if (which_string_to_code(which) < 0) status_error(-5);
    return which;
}

const char* which_code_to_string(int code) {
    // The position in this table is the code, so its order has to match the cases of
    // which_string_to_code.
    static const char* const names[] = {"LM", "SM", "LR", "SR", "LI", "SI", "LA", "SA", "BE"};
    // As unsigned, a negative code becomes huge: -1 fails the test against 9 just as 9 does, and
    // one comparison covers both ends.
    return static_cast<unsigned>(code) < 9 ? names[code] : "LM";
}

char bmat_code_to_char(int code) { return code == 1 ? 'G' : 'I'; }

char howmny_code_to_char(int code) {
    // Any code other than 1 and 2, 0 included, selects 'A'.
    switch (code) {
        case 1:
            return 'P';
        case 2:
            return 'S';
        default:
            return 'A';
    }
}

void dsaupd_c(int* ido, int* bmat, int* n, int* which, int* nev, double* tol, double* resid,
              int* ncv, double* v, int* ldv, int* iparam, int* ipntr, double* workd, double* workl,
              int* lworkl, int* info) {
    const char bmat_char = bmat_code_to_char(*bmat);
    // The closing 1 and 2 are the lengths of bmat and which; the routine gets no terminator to go
    // by.
    F77_CALL(dsaupd)
    (ido, &bmat_char, n, which_code_to_string(*which), nev, tol, resid, ncv, v, ldv, iparam, ipntr,
     workd, workl, lworkl, info, 1, 2);
}

void dnaupd_c(int* ido, int* bmat, int* n, int* which, int* nev, double* tol, double* resid,
              int* ncv, double* v, int* ldv, int* iparam, int* ipntr, double* workd, double* workl,
              int* lworkl, int* info) {
    const char bmat_char = bmat_code_to_char(*bmat);
    F77_CALL(dnaupd)
    (ido, &bmat_char, n, which_code_to_string(*which), nev, tol, resid, ncv, v, ldv, iparam, ipntr,
     workd, workl, lworkl, info, 1, 2);
}

void dseupd_c(int* rvec, int* howmny, int* select, double* d, double* z, int* ldz, double* sigma,
              int* bmat, int* n, int* which, int* nev, double* tol, double* resid, int* ncv,
              double* v, int* ldv, int* iparam, int* ipntr, double* workd, double* workl,
              int* lworkl, int* info) {
    const char howmny_char = howmny_code_to_char(*howmny);
    const char bmat_char = bmat_code_to_char(*bmat);
    // Three lengths here, for howmny, bmat and which in that order.
    F77_CALL(dseupd)
    (rvec, &howmny_char, select, d, z, ldz, sigma, &bmat_char, n, which_code_to_string(*which), nev,
     tol, resid, ncv, v, ldv, iparam, ipntr, workd, workl, lworkl, info, 1, 1, 2);
}
