// Reading and checking the slots of a compressed sparse matrix object
// (dgCMatrix, dgRMatrix) before anything is read through them.
#ifndef TOLVANE_OPERATORS_SPARSE_SLOTS_H
#define TOLVANE_OPERATORS_SPARSE_SLOTS_H

#include <Rcpp.h>

#include <vector>

// Slot vectors that had to be converted to their storage type are new R
// objects that nothing else references; the holder keeps them from R's
// garbage collector until it is destroyed.
class PreservedVectors {
  public:
    PreservedVectors() {}
    ~PreservedVectors();
    PreservedVectors(const PreservedVectors&) = delete;
    PreservedVectors& operator=(const PreservedVectors&) = delete;

    SEXP hold(SEXP x);

  private:
    std::vector<SEXP> held_;
};

// Storage orders: column-compressed (dgCMatrix, index slot "i", one slice per
// column) and row-compressed (dgRMatrix, index slot "j", one slice per row).
enum SparseStorage { column_compressed = 0, row_compressed = 1 };

// A compressed matrix in R's memory: slice s holds the entries at positions
// outer_index[s] to outer_index[s + 1] - 1 of inner_index and values.
struct SparseSlots {
    int rows;
    int cols;
    int nnz;
    const int* outer_index;
    const int* inner_index;
    const double* values;
};

// Reads the slots of A in the order "Dim", index slot, "p", "x" (each must
// exist; a vector of another atomic type is converted and held by
// `converted`), then tests A's class (the storage's host class or one derived
// from it). Then checks, in one pass over the entries, that "Dim" is
// nrow x ncol, that "p" delimits the stored entries, and that every index
// lies inside the matrix; with sorted_slices also that the indices of every
// slice strictly increase.
SparseSlots read_sparse_slots(SEXP A, SparseStorage storage, int nrow, int ncol, bool sorted_slices,
                              PreservedVectors& converted);

#endif
