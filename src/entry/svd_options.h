// The options that both SVD entry points read: "ncv", "tol", "maxitr", in
// this order. The drivers fix "which", the work mode and the shift themselves.
#ifndef TOLVANE_ENTRY_SVD_OPTIONS_H
#define TOLVANE_ENTRY_SVD_OPTIONS_H

#include "entry/frame.h"
#include "entry/option_checks.h"

struct SvdOptions {
    int ncv;
    double tol;
    int maxitr;

    explicit SvdOptions(const OptionList& options)
        : ncv(as_int(options["ncv"], "ncv")),
          tol(as_double(options["tol"])),
          maxitr(as_int(options["maxitr"], "maxitr")) {}

    // Made once every argument is converted: a NaN tol.
    void check() const { check_tol(tol); }
};

#endif
