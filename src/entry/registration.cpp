// The five entry points, registered with their argument counts: R then
// refuses a .Call with too few or too many arguments with its own error,
// where an unregistered routine would read arguments that were never passed.
// Lookups by name (.Call("eigs_sym", ..., PACKAGE = "Tolvane")) go through
// this table.
#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

extern "C" {
SEXP eigs_sym(SEXP A, SEXP n, SEXP k, SEXP params, SEXP lower, SEXP mattype);
SEXP eigs_gen(SEXP A, SEXP n, SEXP k, SEXP params, SEXP mattype);
SEXP eigs_fun(SEXP FUN, SEXP args, SEXP n, SEXP k, SEXP params, SEXP mattype);
SEXP svds_sym(SEXP A, SEXP n, SEXP k, SEXP nu, SEXP nv, SEXP params, SEXP mattype);
SEXP svds_gen(SEXP A, SEXP m, SEXP n, SEXP k, SEXP nu, SEXP nv, SEXP params, SEXP mattype);
}

namespace {

const R_CallMethodDef call_methods[] = {{"eigs_sym", reinterpret_cast<DL_FUNC>(&eigs_sym), 6},
                                        {"eigs_gen", reinterpret_cast<DL_FUNC>(&eigs_gen), 5},
                                        {"eigs_fun", reinterpret_cast<DL_FUNC>(&eigs_fun), 6},
                                        {"svds_sym", reinterpret_cast<DL_FUNC>(&svds_sym), 7},
                                        {"svds_gen", reinterpret_cast<DL_FUNC>(&svds_gen), 8},
                                        {nullptr, nullptr, 0}};

}  // namespace

extern "C" void R_init_Tolvane(DllInfo* dll) {
    R_registerRoutines(dll, nullptr, call_methods, nullptr, nullptr);
    R_useDynamicSymbols(dll, FALSE);
    R_forceSymbols(dll, FALSE);
}
