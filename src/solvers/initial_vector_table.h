// The fixed table from which every start vector is made.
#ifndef TOLVANE_SOLVERS_INITIAL_VECTOR_TABLE_H
#define TOLVANE_SOLVERS_INITIAL_VECTOR_TABLE_H

const int initial_vector_table_size = 10000;
extern const double initial_vector_table[initial_vector_table_size];

#endif
