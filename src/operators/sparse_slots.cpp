/*
 * Turns a compressed sparse S4 object into raw pointers that an operator can view in place. Slots
 * are fetched and brought to the needed storage type, the class is confirmed, and then size,
 * pointers, entry counts and indices are checked in that order, each check relying on the ones
 * before it. Vectors made by conversion are preserved from R's garbage collector in the caller's
 * PreservedVectors, which must therefore outlive the returned pointers.
 */
#include "operators/sparse_slots.h"

#include <cstring>
#include <stdexcept>

#include "operators/dim_slot.h"
#include "r_support.h"

PreservedVectors::~PreservedVectors() {
    for (SEXP x : held_) R_ReleaseObject(x);
}

SEXP PreservedVectors::hold(SEXP x) {
    // Growing the list first means push_back below cannot throw; otherwise a vector could be
    // preserved without being listed for release.
    held_.reserve(held_.size() + 1);
    // x is a new vector that nothing references yet, and the unwind
    // protection allocates before the preserve does.
    Rcpp::Shield<SEXP> guard(x);
    Rcpp::unwindProtect([&]() -> SEXP {
        R_PreserveObject(x);
        return R_NilValue;
    });
    held_.push_back(x);
    return x;
}

namespace {

struct StorageNames {
    const char* host_class;
    const char* index_slot;
    const char* slice;
    const char* class_message;
};

// Indexed by SparseStorage, so the order of the rows must follow the values of that enumeration.
const StorageNames storage_names[] = {
    {"dgCMatrix", "i", "column", "Need S4 class dgCMatrix for a mapped sparse matrix"},
    {"dgRMatrix", "j", "row", "Need S4 class dgRMatrix for a mapped sparse matrix"},
};

// The slot as a vector of the given storage type; a converted one is kept
// alive for as long as the operator points into it.
SEXP typed_slot(SEXP A, const char* name, SEXPTYPE type, PreservedVectors& converted) {
    SEXP value = checked_slot(A, name);
    SEXP typed = as_storage(value, type);
    // Pointer identity tells whether a conversion took place; an unconverted slot stays owned by A
    // and is not held here.
    return typed == value ? value : converted.hold(typed);
}

// Accepts the class itself or one derived from it, looking only at the first class name of the
// object.
bool is_host_class(SEXP A, const char* host_class) {
    SEXP klass = Rf_getAttrib(A, R_ClassSymbol);
    if (TYPEOF(klass) != STRSXP || XLENGTH(klass) < 1) return false;
    const char* name = CHAR(STRING_ELT(klass, 0));
    if (std::strcmp(name, host_class) == 0) return true;
    // A derived class lists its ancestors in its definition's "contains".
    SEXP superclasses = Rcpp::unwindProtect([&]() -> SEXP {
        // These R calls can raise an R error, so they run under unwind protection to let C++
        // destructors run.
        SEXP definition = PROTECT(R_getClassDef(name));
        SEXP contains_symbol = Rf_install("contains");
        // Stays R_NilValue when no definition or slot is found, which the type test below turns
        // into a refusal.
        SEXP names = R_NilValue;
        if (definition != R_NilValue && R_has_slot(definition, contains_symbol))
            names = Rf_getAttrib(R_do_slot(definition, contains_symbol), R_NamesSymbol);
        UNPROTECT(1);
        return names;
    });
    if (TYPEOF(superclasses) != STRSXP) return false;
    for (R_xlen_t k = 0; k < XLENGTH(superclasses); ++k) {
        SEXP superclass = STRING_ELT(superclasses, k);
        if (superclass != NA_STRING && std::strcmp(CHAR(superclass), host_class) == 0) return true;
    }
    return false;
}

// "p" has one entry per slice and one more, starts at 0 and never decreases.
void check_pointers(SEXP p, int outer_size) {
    // The sum is formed in the wider type because outer_size + 1 would overflow an int at INT_MAX.
    if (XLENGTH(p) != static_cast<R_xlen_t>(outer_size) + 1)
        Rcpp::stop("the \"p\" slot holds %lld values, expected %lld",
                   static_cast<long long>(XLENGTH(p)), static_cast<long long>(outer_size) + 1);
    const int* outer = INTEGER(p);
    if (outer[0] != 0) Rcpp::stop("the \"p\" slot must start at 0");
    // Together with the zero start this makes the last pointer the entry count: 0, 2, 2, 5
    // describes three slices with 2, 0 and 3 entries.
    for (int s = 0; s < outer_size; ++s)
        if (outer[s + 1] < outer[s]) Rcpp::stop("the \"p\" slot must never decrease");
}

void check_entry_count(SEXP slot, const char* name, int nnz) {
    // Surplus values are tolerated, since only the first nnz are used.
    if (XLENGTH(slot) < nnz)
        Rcpp::stop("the \"%s\" slot holds %lld values, fewer than the %d stored entries", name,
                   static_cast<long long>(XLENGTH(slot)), nnz);
}

// Must run after the pointer and count checks, which keep q within the index vector.
void check_indices(const SparseSlots& m, SparseStorage storage, bool sorted_slices) {
    const StorageNames& names = storage_names[storage];
    const int outer_size = storage == column_compressed ? m.cols : m.rows;
    const int inner_size = storage == column_compressed ? m.rows : m.cols;
    for (int s = 0; s < outer_size; ++s) {
        // Below every valid index, so the first entry of a slice passes the order test.
        int previous = -1;
        for (int q = m.outer_index[s]; q < m.outer_index[s + 1]; ++q) {
            const int index = m.inner_index[q];
            if (index < 0 || index >= inner_size)
                Rcpp::stop("the \"%s\" slot holds an index outside the matrix", names.index_slot);
            // Equality is refused as well, so a slice 0, 2, 2 fails as a duplicate. Products alone
            // do not need this order, but the merge with the diagonal does.
            if (sorted_slices && index <= previous)
                Rcpp::stop(
                    "the indices in the \"%s\" slot must strictly increase within each %s "
                    "to factorize A - sigma * I",
                    names.index_slot, names.slice);
            previous = index;
        }
    }
}

}  // namespace

SparseSlots read_sparse_slots(SEXP A, SparseStorage storage, int nrow, int ncol, bool sorted_slices,
                              PreservedVectors& converted) {
    const StorageNames& names = storage_names[storage];
    if (!Rf_isS4(A)) throw ConditionError("Rcpp::not_s4", "not an S4 object");
    SEXP dim = typed_slot(A, "Dim", INTSXP, converted);
    SEXP index = typed_slot(A, names.index_slot, INTSXP, converted);
    SEXP p = typed_slot(A, "p", INTSXP, converted);
    SEXP x = typed_slot(A, "x", REALSXP, converted);
    if (!is_host_class(A, names.host_class)) throw std::invalid_argument(names.class_message);

    check_dim_slot(dim, nrow, ncol);
    check_pointers(p, storage == column_compressed ? ncol : nrow);
    const int* outer = INTEGER(p);
    // Read only after check_pointers has established the length and order of p.
    const int nnz = outer[XLENGTH(p) - 1];
    check_entry_count(index, names.index_slot, nnz);
    check_entry_count(x, "x", nnz);

    SparseSlots m{nrow, ncol, nnz, outer, INTEGER(index), REAL(x)};
    check_indices(m, storage, sorted_slices);
    return m;
}
