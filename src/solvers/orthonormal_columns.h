// Completion of a set of orthonormal columns.
#ifndef TOLVANE_SOLVERS_ORTHONORMAL_COLUMNS_H
#define TOLVANE_SOLVERS_ORTHONORMAL_COLUMNS_H

// Q is a column-major array of rows x (j + 1) doubles whose first j columns
// are orthonormal. Replaces column j by a unit vector orthogonal to them: its
// own direction when, orthogonalised against them (twice), it keeps more than
// half its norm; otherwise the first unit vector e_t that does. Requires
// j < rows.
void complete_orthonormal_column(double* Q, int rows, int j);

#endif
