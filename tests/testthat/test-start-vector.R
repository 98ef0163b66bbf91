# The start vector is the operator applied to a fixed vector, so the first
# vector an operator function receives is that vector: the table for its
# first 10000 entries, then a generated sequence of the same distribution.

first_vector <- function(n) {
    first <- NULL
    FUN <- function(x, args) {
        if (is.null(first)) first <<- x
        stop("seen enough")
    }
    condition_of(call_entry("eigs_fun", FUN, NULL, n, 1L, opts_fun(ncv = 3L), 6L))
    first
}

test_that("the table holds the fixed values and a non-periodic sequence continues it", {
    table <- first_vector(10000L)
    expect_identical(table[1:6], c(-0.424844959750772, -0.45275453152135, -0.680652039591223,
                                   -0.588346159551293, -0.391071630176157, -0.50274023739621))
    expect_identical(table[10000], 0.801170265302062)
    expect_identical(range(table), c(-0.999869326595217, 0.999882712960243))
    expect_false(anyDuplicated(table) > 0)
    expect_false(any(table == 0))
    expect_lt(abs(mean(table) + 0.0049), 5e-5)
    expect_identical(first_vector(7L), table[1:7])

    long <- first_vector(25000L)
    expect_identical(long[1:10000], table)
    expect_identical(first_vector(25000L), long)
    expect_identical(first_vector(20005L), long[1:20005])
    rest <- long[-(1:10000)]
    # No entry repeats the one 10000 places before it.
    expect_false(any(long[10001:20000] == table))
    expect_false(any(rest[10001:15000] == rest[1:5000]))
    expect_false(anyDuplicated(rest) > 0)
    expect_true(all(rest > -1 & rest < 1 & rest != 0))
    expect_lt(abs(mean(rest)), 0.02)
    expect_lt(abs(var(rest) - 1 / 3), 0.01)
    expect_gt(suppressWarnings(ks.test(rest, "punif", -1, 1)$p.value), 1e-3)
})
