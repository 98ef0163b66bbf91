# The start vector is the operator applied to a fixed vector, so the first
# vector an operator function receives is that vector: the table for its
# first 10000 entries, then a generated sequence of the same distribution.
# The operator is applied to it once, not twice, and a run whose Krylov space
# becomes invariant goes on from vectors of the library's own, not from
# ARPACK's random generator.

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

test_that("the start vector gets the operator once: the smallest eigenvalues are found", {
    skip_if_not_installed("Matrix")
    # With the operator applied twice each eigencomponent is damped by its
    # eigenvalue squared, and that of a tiny eigenvalue falls below rounding.
    for (lambda in c(1e-4, 1e-7, 1e-10)) {
        A <- sym_with_values(c(lambda, 1:39), seed = 31)
        sym <- function(code, which, retvec) {
            call_entry("eigs_sym", as_mattype(A, code), 40L, 1L,
                       opts_sym(which = which, ncv = 20L, retvec = retvec), TRUE, code)
        }
        gen <- function(code, which, retvec) {
            call_entry("eigs_gen", as_mattype(A, code), 40L, 1L,
                       opts_gen(which = which, ncv = 20L, retvec = retvec), code)
        }
        fun <- function(code, which, retvec) {
            call_entry("eigs_fun", function(x, M) as.vector(M %*% x), A, 40L, 1L,
                       opts_fun(which = which, ncv = 20L, retvec = retvec), 6L)
        }
        runs <- list(list(sym, c("SA", "SM"), 0:6), list(gen, c("SR", "SM"), 0:6),
                     list(fun, c("SR", "SM"), 6L))
        for (run in runs) for (which in run[[2]]) for (code in run[[3]])
            for (retvec in c(FALSE, TRUE)) {
                label <- sprintf("lambda %g, %s, code %d, retvec %s", lambda, which, code, retvec)
                out <- with_warnings(run[[1]](code, which, retvec))
                expect_identical(out$warnings, character(), label = label)
                res <- out$value
                expect_identical(res$nconv, 1L, label = label)
                expect_lt(abs(res$values - lambda), 1e-9 * 39, label = label)
                if (retvec) expect_eigenpairs(A, res$values, res$vectors, label)
            }
    }
})

test_that("runs whose Krylov space becomes invariant are reproducible", {
    skip_if_not_installed("Matrix")
    # Rank-deficient and zero operators: the basis spans the range of OP
    # before ncv vectors are found, and the run goes on from new directions.
    code <- c(
        "suppressPackageStartupMessages(library(Matrix))",
        "D <- diag(c(3, 2, 1, rep(0, 27)))",
        "opts_sym <- list(ncv = 10L, which = 'LM', workmode = 1L, sigma = 0, tol = 1e-10,",
        "                 maxitr = 1000L, retvec = TRUE)",
        "opts_gen <- list(ncv = 10L, which = 'LM', workmode = 1L, sigmar = 0, sigmai = 0,",
        "                 tol = 1e-10, maxitr = 1000L, retvec = TRUE)",
        "opts_svd <- list(ncv = 6L, tol = 1e-10, maxitr = 1000L)",
        "dgc <- methods::as(methods::as(D, 'CsparseMatrix'), 'generalMatrix')",
        "call <- function(name, ...) .Call(name, ..., PACKAGE = 'Tolvane')",
        "runs <- list(",
        "  sym = function() call('eigs_sym', D, 30L, 5L, opts_sym, TRUE, 0L),",
        "  sym_sparse = function() call('eigs_sym', dgc, 30L, 5L, opts_sym, TRUE, 4L),",
        "  sym_zero = function() call('eigs_sym', matrix(0, 12, 12), 12L, 3L,",
        "                             modifyList(opts_sym, list(ncv = 6L)), TRUE, 1L),",
        "  gen = function() call('eigs_gen', D, 30L, 5L, opts_gen, 0L),",
        "  gen_values = function() call('eigs_gen', dgc, 30L, 5L,",
        "                               modifyList(opts_gen, list(retvec = FALSE)), 4L),",
        "  fun = function() call('eigs_fun', function(x, M) as.vector(M %*% x), D, 30L, 5L,",
        "                        opts_gen, 6L),",
        "  svds_sym = function() call('svds_sym', D, 30L, 5L, 5L, 5L,",
        "                             modifyList(opts_svd, list(ncv = 10L)), 1L),",
        "  svds_zero = function() call('svds_gen', matrix(0, 8, 5), 8L, 5L, 2L, 2L, 2L,",
        "                              modifyList(opts_svd, list(ncv = 4L)), 0L),",
        "  svds_wide = function() call('svds_gen', t(D[, 1:8]), 8L, 30L, 4L, 4L, 4L, opts_svd, 0L))",
        "results <- lapply(runs, function(f) list(f(), f()))")
    files <- c(tempfile(fileext = ".rds"), tempfile(fileext = ".rds"))
    on.exit(unlink(files))
    for (file in files) {
        res <- run_child(c(code, sprintf("saveRDS(results, %s)", deparse(file))))
        expect_identical(res$status, 0L, info = res$output)
    }
    first <- readRDS(files[1])
    second <- readRDS(files[2])
    D <- diag(c(3, 2, 1, rep(0, 27)))
    for (name in names(first)) {
        expect_identical(first[[name]][[1]], first[[name]][[2]], label = paste(name, "in one process"))
        expect_identical(first[[name]], second[[name]], label = paste(name, "in two processes"))
        res <- first[[name]][[1]]
        # The k largest eigenvalues (singular values) of D, of the zero
        # matrices zero.
        k <- length(if (is.null(res$d)) res$values else res$d)
        want <- if (endsWith(name, "zero")) numeric(k) else c(3, 2, 1, 0, 0)[seq_len(k)]
        expect_false(anyNA(c(res$values, res$d)), label = name)
        expect_lt(max(abs(c(res$values, res$d) - want)), 1e-10, label = name)
        if (!is.null(res$vectors)) {
            A <- if (name == "sym_zero") matrix(0, 12, 12) else D
            expect_eigenpairs(A, res$values, res$vectors, name, scale = 3)
            # Eigenvectors of a multiple eigenvalue of a general matrix need
            # not be orthogonal.
            if (startsWith(name, "sym")) expect_orthonormal(res$vectors, name)
        }
        for (X in list(res$u, res$v)) if (!is.null(X)) expect_orthonormal(X, name)
    }
})
