/*
 * Reads the options of an eigenvalue run out of an R list and checks them afterwards. Each reader
 * marks its result with the entry point it served, and check() picks its tests by that mark. A
 * missing key or a failed conversion throws at once, so the order of the statements decides which
 * error the user sees first.
 */
#include "entry/eigs_options.h"

#include "entry/option_checks.h"

EigsOptions EigsOptions::read_sym(const OptionList& options, SEXP lower) {
    EigsOptions o;
    o.entry = Entry::sym;
    o.ncv = as_int(options["ncv"], "ncv");
    o.which = as_string(options["which"]);
    // NA gets through here as NA_INTEGER and is refused by check(), once the other arguments are
    // converted.
    o.workmode = as_int_or_na(options["workmode"]);
    o.sigmar = as_double(options["sigma"]);
    o.tol = as_double(options["tol"]);
    o.maxitr = as_int(options["maxitr"], "maxitr");
    o.uplo = as_bool(lower, "lower") ? 'L' : 'U';
    o.retvec = as_bool(options["retvec"], "retvec");
    return o;
}

EigsOptions EigsOptions::read_gen(const OptionList& options) {
    EigsOptions o;
    o.entry = Entry::gen;
    o.ncv = as_int(options["ncv"], "ncv");
    o.which = as_string(options["which"]);
    o.workmode = as_int_or_na(options["workmode"]);
    o.sigmar = as_double(options["sigmar"]);
    o.sigmai = as_double(options["sigmai"]);
    o.tol = as_double(options["tol"]);
    o.maxitr = as_int(options["maxitr"], "maxitr");
    o.retvec = as_bool(options["retvec"], "retvec");
    return o;
}

EigsOptions EigsOptions::read_fun(const OptionList& options) {
    EigsOptions o;
    o.entry = Entry::fun;
    // No triangle: a dense symmetric R matrix cannot be used.
    o.uplo = '\0';
    o.ncv = as_int(options["ncv"], "ncv");
    o.which = as_string(options["which"]);
    as_int_or_na(options["workmode"]);
    o.tol = as_double(options["tol"]);
    o.maxitr = as_int(options["maxitr"], "maxitr");
    o.retvec = as_bool(options["retvec"], "retvec");
    return o;
}

void EigsOptions::check() const {
    if (entry != Entry::fun) {
        check_workmode(workmode);
        if (workmode == 3) {
            if (entry == Entry::sym) {
                // read_sym keeps the option "sigma" in sigmar, so the message has to name the key
                // the user gave.
                check_finite_shift("sigma", sigmar);
            } else {
                check_finite_shift("sigmar", sigmar);
                check_finite_shift("sigmai", sigmai);
            }
        }
    }
    check_tol(tol);
}
