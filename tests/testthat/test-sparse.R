# Sparse operators (codes 4 dgCMatrix, 5 dgRMatrix) through eigs_sym.
skip_if_not_installed("Matrix")

eigs_sparse <- function(A, n, k, code, ...) {
    call_entry("eigs_sym", A, n, k, opts_sym(...), TRUE, code)
}

# A random sparse symmetric matrix; with diagonal = FALSE nothing is stored
# on its diagonal.
random_sym <- function(n, entries, diagonal = TRUE, seed = 1) {
    set.seed(seed)
    M <- matrix(0, n, n)
    M[sample(n * n, entries)] <- rnorm(entries)
    M <- M + t(M)
    if (!diagonal) diag(M) <- 0
    M
}

# The k eigenvalues of M nearest sigma, in decreasing order, from
# eigen(solve(M - sigma I)): those with the largest |nu|, as sigma + 1 / nu.
nearest_by_inverse <- function(M, sigma, k) {
    nu <- eigen(solve(M - sigma * diag(nrow(M))), symmetric = TRUE)$values
    sort(sigma + 1 / nu[order(-abs(nu))[seq_len(k)]], decreasing = TRUE)
}

# The values agree with the reference ones, and every pair's residual is
# measured against the largest value found.
expect_values_and_pairs <- function(res, M, values) {
    expect_lt(rel_err(res$values, values), 1e-8)
    expect_eigenpairs(M, res$values, res$vectors, scale = max(abs(res$values)))
}

test_that("regular mode agrees with eigen() on the dense copy", {
    cases <- list(list(diagonal = TRUE, which = "LM"), list(diagonal = TRUE, which = "SA"),
                  list(diagonal = FALSE, which = "LA"), list(diagonal = FALSE, which = "LM"))
    for (case in cases) {
        M <- random_sym(60, 150, case$diagonal, seed = 3)
        ev <- eigen(M, symmetric = TRUE)$values
        key <- switch(case$which, LM = -abs(ev), LA = -ev, SA = ev)
        ref <- sort(ev[order(key)[1:5]], decreasing = TRUE)
        for (code in 4:5) {
            res <- eigs_sparse(as_mattype(M, code), 60L, 5L, code, which = case$which)
            expect_identical(res$nconv, 5L)
            expect_values_and_pairs(res, M, ref)
        }
    }
})

test_that("shift-and-invert mode agrees with eigen() for a shift between eigenvalues", {
    for (diagonal in c(TRUE, FALSE)) {
        M <- random_sym(60, 150, diagonal, seed = 7)
        ev <- eigen(M, symmetric = TRUE)$values
        sigma <- (ev[30] + ev[31]) / 2
        ref <- sort(ev[order(abs(ev - sigma))[1:6]], decreasing = TRUE)
        for (code in 4:5) {
            res <- eigs_sparse(as_mattype(M, code), 60L, 6L, code, workmode = 3L, sigma = sigma)
            expect_identical(res$nconv, 6L)
            expect_values_and_pairs(res, M, ref)
        }
    }
})

test_that("shift-and-invert shifts the diagonal entries that A does not store", {
    # (3, 3) is not stored; a stored zero at (2, 3) and (3, 2) stays an entry.
    M3 <- matrix(c(2, 0, 1, 0, 3, 0, 1, 0, 0), 3)
    A3 <- sparseMatrix(i = c(1, 3, 2, 3, 1, 2), j = c(1, 1, 2, 2, 3, 3),
                       x = c(2, 1, 3, 0, 1, 0), dims = c(3, 3))
    A3 <- as(as(A3, "generalMatrix"), "CsparseMatrix")
    empty_diagonal <- random_sym(8, 12, diagonal = FALSE, seed = 11)
    cases <- list(list(M = M3, make = function(M) A3, sigma = 1),
                  list(M = M3, make = function(M) A3, sigma = -0.5),
                  list(M = empty_diagonal, make = function(M) as_mattype(M, 4L), sigma = 0.3))
    for (case in cases) {
        n <- nrow(case$M)
        ref <- nearest_by_inverse(case$M, case$sigma, n - 1)
        A <- case$make(case$M)
        for (code in 4:5) {
            obj <- if (code == 4L) A else as(A, "RsparseMatrix")
            res <- eigs_sparse(obj, n, n - 1L, code, ncv = n, workmode = 3L, sigma = case$sigma)
            expect_values_and_pairs(res, case$M, ref)
        }
    }
})

test_that("a class derived from the host class is accepted and slots are converted", {
    setClass("tolvaneDerivedC", contains = "dgCMatrix", where = globalenv())
    on.exit(removeClass("tolvaneDerivedC", where = globalenv()))
    M <- random_sym(30, 60, seed = 5)
    ref <- eigs_sparse(as_mattype(M, 4L), 30L, 4L, 4L)

    derived <- new("tolvaneDerivedC", as_mattype(M, 4L))
    expect_equal(eigs_sparse(derived, 30L, 4L, 4L), ref, tolerance = 1e-12)

    # Slots of another atomic type are converted for the operator's life,
    # in both modes; the object itself keeps them as they were.
    converted <- as_mattype(M, 4L)
    attr(converted, "p") <- as.double(converted@p)
    attr(converted, "i") <- as.double(converted@i)
    attr(converted, "x") <- as.complex(converted@x)
    before <- unserialize(serialize(converted, NULL))
    expect_equal(eigs_sparse(converted, 30L, 4L, 4L), ref, tolerance = 1e-12)
    ev <- eigen(M, symmetric = TRUE)$values
    res <- eigs_sparse(converted, 30L, 3L, 4L, workmode = 3L, sigma = 0.1)
    expect_values_and_pairs(res, M, sort(ev[order(abs(ev - 0.1))[1:3]], decreasing = TRUE))
    expect_identical(converted, before)
})

test_that("the matrix object is the same after products and a factorization", {
    M <- random_sym(20, 40, diagonal = FALSE, seed = 2)
    for (code in 4:5) {
        A <- as_mattype(M, code)
        before <- unserialize(serialize(A, NULL))
        eigs_sparse(A, 20L, 3L, code)
        eigs_sparse(A, 20L, 3L, code, workmode = 3L, sigma = 0.25)
        expect_identical(A, before)
    }
})

test_that("objects that are not sparse matrices of the class are refused in order", {
    setClass("tolvaneSlotsC", representation(Dim = "integer", i = "integer", p = "integer",
                                             x = "numeric"), where = globalenv())
    setClass("tolvaneSlotsR", representation(Dim = "integer", j = "integer", p = "integer",
                                             x = "numeric"), where = globalenv())
    setClass("tolvaneTextX", representation(Dim = "integer", i = "integer", p = "integer",
                                            x = "character"), where = globalenv())
    on.exit({
        removeClass("tolvaneSlotsC", where = globalenv())
        removeClass("tolvaneSlotsR", where = globalenv())
        removeClass("tolvaneTextX", where = globalenv())
    })
    slots <- list(Dim = c(3L, 3L), p = 0:3, x = c(1, 2, 3))
    only_c <- do.call(new, c("tolvaneSlotsC", slots, list(i = 0:2)))
    only_r <- do.call(new, c("tolvaneSlotsR", slots, list(j = 0:2)))
    text_x <- new("tolvaneTextX", Dim = c(3L, 3L), i = 0:2, p = 0:3, x = c("a", "b", "c"))
    A <- as_mattype(diag(1:3), 4L)
    list_x <- A
    attr(list_x, "x") <- list(1, 2, 3)

    not_s4 <- list("not an S4 object", "Rcpp::not_s4")
    no_slot <- list("no such slot", "Rcpp::no_such_slot")
    wrong_type <- list("not compatible with requested type", "Rcpp::not_compatible")
    cases <- list(
        list(diag(3), 4L, not_s4), list(function(x) x, 5L, not_s4),
        list(only_r, 4L, no_slot), list(only_c, 5L, no_slot),
        list(A, 5L, no_slot), list(as(A, "RsparseMatrix"), 4L, no_slot),
        list(only_c, 4L, list("Need S4 class dgCMatrix for a mapped sparse matrix",
                              "std::invalid_argument")),
        list(only_r, 5L, list("Need S4 class dgRMatrix for a mapped sparse matrix",
                              "std::invalid_argument")),
        # The slots are converted before the class is tested.
        list(text_x, 4L, wrong_type), list(list_x, 4L, wrong_type))
    for (case in cases) {
        for (workmode in c(1L, 3L)) {
            expect_error_exact(eigs_sparse(case[[1]], 3L, 2L, case[[2]], ncv = 3L,
                                           workmode = workmode, sigma = 0.5),
                               case[[3]][[1]], case[[3]][[2]])
        }
    }
})

test_that("a singular A - sigma I is an R error and R goes on", {
    # Column 3 is empty, so sigma = 0 leaves a zero column to factor.
    M <- random_sym(10, 20, seed = 4)
    M[3, ] <- 0
    M[, 3] <- 0
    message <- paste("factorization of A - sigma * I failed: the matrix is singular for",
                     "this shift (a column without a pivot other than 0 or NaN)")
    for (code in 4:5) {
        A <- as_mattype(M, code)
        expect_error_exact(eigs_sparse(A, 10L, 3L, code, ncv = 8L, workmode = 3L, sigma = 0),
                           message)
        res <- eigs_sparse(A, 10L, 3L, code, ncv = 8L, workmode = 3L, sigma = 0.01)
        expect_identical(res$nconv, 3L)
    }
})

test_that("malformed objects are refused with an error, never a crash", {
    code <- c(
        "suppressPackageStartupMessages(library(Matrix))",
        "opts <- list(ncv = 3L, which = 'LM', workmode = 1L, sigma = 0.5, tol = 1e-10,",
        "             maxitr = 1000L, retvec = TRUE)",
        "run <- function(A, code, workmode = 1L, n = 3L) {",
        "    opts$workmode <- workmode",
        "    tryCatch({ .Call('eigs_sym', A, n, 2L, opts, TRUE, code, PACKAGE = 'Tolvane')",
        "               'accepted' }, error = function(e) conditionMessage(e))",
        "}",
        "set_slot <- function(A, name, value) { attr(A, name) <- value; A }",
        "C <- as(as(Matrix(matrix(c(2, 1, 0, 1, 3, 1, 0, 1, 4), 3), sparse = TRUE),",
        "          'generalMatrix'), 'CsparseMatrix')",
        "R <- as(C, 'RsparseMatrix')",
        "Z <- as(as(sparseMatrix(i = integer(), j = integer(), x = numeric(), dims = c(0, 0)),",
        "          'generalMatrix'), 'CsparseMatrix')",
        "for (pair in list(list(C, 4L, 'i', 'column'), list(R, 5L, 'j', 'row'))) {",
        "    A <- pair[[1]]; code <- pair[[2]]; index <- pair[[3]]",
        "    idx <- attr(A, index); p <- A@p",
        "    unsorted <- idx; unsorted[1:2] <- idx[2:1]",
        "    duplicated <- idx; duplicated[2] <- idx[1]",
        "    sort_message <- sprintf(paste('the indices in the \"%s\" slot must strictly',",
        "                                  'increase within each %s to factorize A - sigma * I'),",
        "                            index, pair[[4]])",
        "    checks <- list(",
        "        list(run(A, code, n = 4L), 'matrix is 3 x 3, expected 4 x 4'),",
        "        list(run(set_slot(A, 'Dim', c(3L, 3L, 1L)), code),",
        "             'the \"Dim\" slot must hold 2 values'),",
        "        list(run(set_slot(A, 'Dim', c(3L, 4L)), code), 'matrix is 3 x 4, expected 3 x 3'),",
        "        list(run(set_slot(A, 'Dim', c(NA, 3L)), code),",
        "             'the \"Dim\" slot must not hold NA'),",
        "        list(run(set_slot(A, 'p', p[-1]), code), 'the \"p\" slot holds 3 values, expected 4'),",
        "        list(run(set_slot(A, 'p', c(p, 7L)), code),",
        "             'the \"p\" slot holds 5 values, expected 4'),",
        "        list(run(set_slot(A, 'p', p + 1L), code), 'the \"p\" slot must start at 0'),",
        "        list(run(set_slot(A, 'p', c(0L, 3L, 2L, 7L)), code),",
        "             'the \"p\" slot must never decrease'),",
        "        list(run(set_slot(A, 'p', c(0L, 2L, 5L, 100000000L)), code),",
        "             sprintf('the \"%s\" slot holds 7 values, fewer than the 100000000 stored entries',",
        "                     index)),",
        "        list(run(set_slot(A, 'x', A@x[-7]), code),",
        "             'the \"x\" slot holds 6 values, fewer than the 7 stored entries'),",
        "        list(run(set_slot(A, index, idx[-7]), code),",
        "             sprintf('the \"%s\" slot holds 6 values, fewer than the 7 stored entries', index)),",
        "        list(run(set_slot(A, index, replace(idx, 7, 3L)), code),",
        "             sprintf('the \"%s\" slot holds an index outside the matrix', index)),",
        "        list(run(set_slot(A, index, replace(idx, 1, -1L)), code),",
        "             sprintf('the \"%s\" slot holds an index outside the matrix', index)),",
        "        list(run(set_slot(A, index, replace(idx, 4, NA)), code, 3L),",
        "             sprintf('the \"%s\" slot holds an index outside the matrix', index)),",
        "        list(run(set_slot(A, index, unsorted), code, 3L), sort_message),",
        "        list(run(set_slot(A, index, duplicated), code, 3L), sort_message),",
        "        # Products take the slices in any order.",
        "        list(run(set_slot(A, index, unsorted), code), 'accepted'),",
        "        list(run(set_slot(A, index, duplicated), code), 'accepted'),",
        "        list(run(if (code == 4L) Z else as(Z, 'RsparseMatrix'), code, 3L, n = 0L),",
        "             'ARPACK/dsaupd: n must be positive'))",
        "    for (check in checks) if (!identical(check[[1]], check[[2]]))",
        "        stop(sprintf('code %d: got \"%s\", expected \"%s\"', code, check[[1]], check[[2]]))",
        "}",
        "cat('malformed objects refused\\n')")
    expect_child_ok(code, "malformed objects refused")
})

test_that("products take the entries of a slice in any order, repeated ones summed", {
    M <- random_sym(12, 30, seed = 9)
    ev <- eigen(M, symmetric = TRUE)$values
    ref <- sort(ev[order(-abs(ev))[1:3]], decreasing = TRUE)
    for (code in 4:5) {
        A <- as_mattype(M, code)
        index <- if (code == 4L) "i" else "j"
        # Reverse the entries of every slice.
        shuffled <- A
        ord <- unlist(lapply(seq_len(12), function(k) rev(seq_len(A@p[k + 1] - A@p[k]) + A@p[k])))
        attr(shuffled, index) <- attr(A, index)[ord]
        attr(shuffled, "x") <- A@x[ord]
        expect_values_and_pairs(eigs_sparse(shuffled, 12L, 3L, code, ncv = 8L), M, ref)

        # The first stored entry split into two halves at the same position.
        split <- A
        first <- A@p[1] + 1
        attr(split, index) <- append(attr(A, index), attr(A, index)[first], after = first)
        attr(split, "x") <- append(replace(A@x, first, A@x[first] / 2), A@x[first] / 2,
                                   after = first)
        attr(split, "p") <- c(0L, A@p[-1] + 1L)
        expect_values_and_pairs(eigs_sparse(split, 12L, 3L, code, ncv = 8L), M, ref)
    }
})

test_that("complex shifts solve with the real part of (A - sigma I)^-1, both storage orders", {
    dense <- matrix(0, 3, 3)
    dense[1, 1] <- 2; dense[3, 1] <- 1; dense[2, 2] <- 3; dense[1, 3] <- 4
    C <- as_mattype(dense, 4L)
    R <- as_mattype(dense, 5L)
    for (sigmai in c(0.5, 1e-17, -1e-17)) {
        sigma <- complex(real = 1, imaginary = sigmai)
        op <- Re(solve(dense - sigma * diag(3)))
        expected <- eigen(op, only.values = TRUE)$values
        expected <- expected[order(-Mod(expected))][1]
        for (obj in list(list(C, 4L), list(R, 5L))) {
            r <- call_entry("eigs_gen", obj[[1]], 3L, 1L,
                            opts_gen(ncv = 3L, workmode = 3L, sigmar = 1, sigmai = sigmai,
                                     retvec = FALSE), obj[[2]])
            # A shift with |sigmai| below 1e-16 counts as real for the driver, which then
            # maps the value back to an eigenvalue of A.
            want <- if (abs(sigmai) < 1e-16) 1 / expected + 1 else expected
            expect_lt(Mod(r$values - want) / Mod(want), 1e-10)
        }
    }
})
