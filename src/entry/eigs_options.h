// The options of the three eigenvalue entry points, read key by key in each
// one's order, and the checks made on them once every argument is converted.
#ifndef TOLVANE_ENTRY_EIGS_OPTIONS_H
#define TOLVANE_ENTRY_EIGS_OPTIONS_H

#include <string>

#include "entry/frame.h"

struct EigsOptions {
    int ncv = 0;
    std::string which;
    int workmode = 1;
    double sigmar = 0.0;
    double sigmai = 0.0;
    double tol = 0.0;
    int maxitr = 0;
    bool retvec = false;
    // The triangle of a dense symmetric R matrix (code 1).
    char uplo = 'L';

    // eigs_sym: "ncv", "which", "workmode", "sigma", "tol", "maxitr", then
    // the argument lower ('L' when true, else 'U'), then "retvec".
    static EigsOptions read_sym(const OptionList& options, SEXP lower);
    // eigs_gen: "ncv", "which", "workmode", "sigmar", "sigmai", "tol",
    // "maxitr", "retvec".
    static EigsOptions read_gen(const OptionList& options);
    // eigs_fun: "ncv", "which", "workmode", "tol", "maxitr", "retvec". The
    // work mode must be present and convertible, but the run is always
    // regular, so it is neither kept nor checked.
    static EigsOptions read_fun(const OptionList& options);

    // In this order: a work mode other than 1 and 3, then in shift-and-invert
    // mode a non-finite shift ("sigma", or "sigmar" then "sigmai"), then a
    // NaN tol. eigs_fun checks tol alone.
    void check() const;

  private:
    enum class Entry { sym, gen, fun };
    Entry entry = Entry::fun;
};

#endif
