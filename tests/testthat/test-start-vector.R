# The start vector is the operator applied to the fixed table, so the first
# vector an operator function receives is the table itself.

first_vector <- function(n) {
    first <- NULL
    FUN <- function(x, args) {
        if (is.null(first)) first <<- x
        stop("seen enough")
    }
    condition_of(call_entry("eigs_fun", FUN, NULL, n, 1L, opts_fun(ncv = 3L), 6L))
    first
}

test_that("the table holds the fixed values and repeats beyond 10000 entries", {
    table <- first_vector(10000L)
    expect_identical(table[1:6], c(-0.424844959750772, -0.45275453152135, -0.680652039591223,
                                   -0.588346159551293, -0.391071630176157, -0.50274023739621))
    expect_identical(table[10000], 0.801170265302062)
    expect_identical(range(table), c(-0.999869326595217, 0.999882712960243))
    expect_false(anyDuplicated(table) > 0)
    expect_false(any(table == 0))
    expect_lt(abs(mean(table) + 0.0049), 5e-5)
    expect_identical(first_vector(20005L), c(table, table, table[1:5]))
    expect_identical(first_vector(7L), table[1:7])
})
