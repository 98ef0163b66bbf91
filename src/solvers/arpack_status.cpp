/*
 * Maps ARPACK's integer statuses to messages and raises them through R. Each routine has its own
 * table, because the same status can carry a different text, and raise searches the one it is
 * given. Errors leave as C++ exceptions, so destructors on the way out run; warnings return to the
 * caller, which goes on with what has converged.
 */
#include "solvers/arpack_status.h"

#include <Rcpp.h>

#include <string>

#include "r_support.h"

namespace {

struct StatusText {
    int status;
    const char* text;
};

// Shared by dsaupd and dseupd, which both report it as -8.
const char* const trid_failure =
    "error return from trid. eigenvalue calculation\n"
    "informational error from LAPACK routine dsteqr";

// The -5 entries are also reached without calling ARPACK, when checked_which refuses a selection
// string.
const StatusText dsaupd_errors[] = {
    {-1, "n must be positive"},
    {-2, "k must be positive"},
    {-3, "k < ncv <= n must be satisfied"},
    {-4, "maxitr must be positive"},
    {-5, "which must be one of 'LM', 'SM', 'LA', 'SA', 'BE'"},
    {-7, "length of private work array WORKL is not sufficient"},
    {-8, trid_failure},
    {-9, "starting vector is zero"},
    {-9999, "couldn't build an Arnoldi factorization"},
};

const StatusText dnaupd_errors[] = {
    {-1, "n must be positive"},
    {-2, "k must be positive"},
    {-3, "2 <= ncv - k <= n must be satisfied"},
    {-4, "maxitr must be positive"},
    {-5, "which must be one of 'LM', 'SM', 'LR', 'SR', 'LI', 'SI'"},
    {-7, "length of private work array is not sufficient"},
    {-8, "error return from LAPACK eigenvalue calculation"},
    {-9, "starting vector is zero"},
    {-9999, "couldn't build an Arnoldi factorization"},
};

const StatusText dseupd_errors[] = {
    {-1, "n must be positive"},
    {-2, "k must be positive"},
    {-3, "k < ncv <= n must be satisfied"},
    {-5, "which must be one of 'LM', 'SM', 'LA', 'SA', 'BE'"},
    {-7, "length of private work WORKL array is not sufficient"},
    {-8, trid_failure},
    {-9, "starting vector is zero"},
    {-14, "DSAUPD did not find any eigenvalues to sufficient accuracy"},
    {-17, "DSEUPD got a different count of the number of converged Ritz values than DSAUPD got"},
};

// N is deduced from the array, so a table can gain entries without a count or an end marker to
// keep in step.
template <int N>
[[noreturn]] void raise(const char* routine, const StatusText (&table)[N], int info) {
    std::string message = std::string("ARPACK/") + routine + ": ";
    for (const StatusText& entry : table) {
        // For dsaupd and -1 the message is "ARPACK/dsaupd: n must be positive". The exception
        // keeps its own copy of the text, so the temporary string may go.
        if (entry.status == info) throw Rcpp::exception((message + entry.text).c_str());
    }
    // A status without an entry still raises an error: -6 from dsaupd ends in "error code -6".
    throw Rcpp::exception((message + "error code " + std::to_string(info)).c_str());
}

void warn(const char* routine, int info) {
    // Other statuses leave text null, and the test below then skips the warning.
    const char* text = info == 1   ? "maximum number of iterations taken"
                       : info == 3 ? "no shifts could be applied, try to increase ncv"
                                   : nullptr;
    if (text) r_warning(std::string("ARPACK/") + routine + ": " + text);
}

}  // namespace

void dsaupd_warning(int info) { warn("dsaupd", info); }
void dnaupd_warning(int info) { warn("dnaupd", info); }

void warn_fewer_converged(int nconv, int k, ValueKind kind) {
    // Only the singular value message states k, so the eigenvalue branch leaves that argument
    // unused.
    if (kind == ValueKind::eigenvalues)
        r_warning("only " + std::to_string(nconv) + " eigenvalues converged, less than k");
    else
        r_warning("only " + std::to_string(nconv) +
                  " singular values converged, less than k = " + std::to_string(k));
}

void dsaupd_error(int info) { raise("dsaupd", dsaupd_errors, info); }
void dnaupd_error(int info) { raise("dnaupd", dnaupd_errors, info); }
void dseupd_error(int info) { raise("dseupd", dseupd_errors, info); }
