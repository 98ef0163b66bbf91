# Singular values and vectors: svds_sym and svds_gen against base R's svd().

sym_A <- sym_with_values(c(10, -9, 8, -7, 6, seq(0.1, 1, length.out = 35)))

svds_sym_of <- function(A, k, nu, nv, code, ...) {
    call_entry("svds_sym", as_mattype(A, code), nrow(A), as.integer(k), as.integer(nu),
               as.integer(nv), opts_svd(...), as.integer(code))
}
svds_gen_of <- function(A, k, nu, nv, code, ...) {
    call_entry("svds_gen", as_mattype(A, code), nrow(A), ncol(A), as.integer(k),
               as.integer(nu), as.integer(nv), opts_svd(...), as.integer(code))
}

counts <- c(3L, 10L, 0L, -1L)

for (code in c(1L, 3L, 4L, 6L)) {
    test_that(sprintf("svds_sym agrees with svd() on matrix type %d", code), {
        if (code %in% 2:5) skip_if_not_installed("Matrix")
        res <- svds_sym_of(sym_A, 4, 4, 4, code)
        expect_svds(res, sym_A, 4, 4, 4, paste("code", code))
    })
}

test_that("svds_sym returns the vectors asked for, for every count", {
    for (nu in counts) for (nv in counts) {
        res <- svds_sym_of(sym_A, 4, nu, nv, 1L)
        expect_svds(res, sym_A, 4, nu, nv, sprintf("nu %d nv %d", nu, nv))
    }
})

test_that("svds_sym moves the sign of negative eigenvalues to v so that A v = d u", {
    res <- svds_sym_of(sym_A, 4, 4, 4, 1L)
    expect_true(all(res$d > 0))
    for (j in 1:4) {
        negative <- j %in% c(2, 4)
        expect_identical(res$v[, j], if (negative) -res$u[, j] else res$u[, j])
        expect_lt(max(abs(sym_A %*% res$v[, j] - res$d[j] * res$u[, j])), 1e-8)
    }

    # A negative value at a position beyond nv changes "d" alone.
    partial <- svds_sym_of(sym_A, 4, 4, 1, 1L)
    expect_identical(partial$d, res$d)
    expect_identical(partial$v[, 1], partial$u[, 1])

    # k = 1 on a dominant negative eigenvalue.
    B <- sym_with_values(c(-5, 2, 1, 0.5, 0.25, 0.1), seed = 4)
    one <- svds_sym_of(B, 1, 1, 1, 1L, ncv = 5L)
    eig <- eigen(B, symmetric = TRUE)
    x <- eig$vectors[, which.min(eig$values)]
    expect_equal(one$d, 5, tolerance = 1e-10)
    expect_identical(one$v[, 1], -one$u[, 1])
    expect_lt(sign_err(one$u[, 1], x), 1e-8)

    # 3 and -3: equal "d" entries, one pair of equal columns, one of opposite sign.
    C <- sym_with_values(c(3, -3, 1, 0.5, 0.25, 0.1, 0.05, 0.01), seed = 5)
    tie <- svds_sym_of(C, 2, 2, 2, 1L, ncv = 6L)
    expect_equal(tie$d, c(3, 3), tolerance = 1e-10)
    same <- vapply(1:2, function(j) identical(tie$v[, j], tie$u[, j]), logical(1))
    expect_identical(sort(same), c(FALSE, TRUE))
    for (j in 1:2) expect_lt(max(abs(C %*% tie$v[, j] - tie$d[j] * tie$u[, j])), 1e-8)
})

shapes <- list(tall = c(40L, 25L), wide = c(25L, 40L), square = c(30L, 30L))

for (code in c(0L, 2L, 4L, 5L)) {
    test_that(sprintf("svds_gen agrees with svd() on matrix type %d in every shape", code), {
        if (code %in% 2:5) skip_if_not_installed("Matrix")
        for (shape in names(shapes)) {
            dims <- shapes[[shape]]
            A <- rect_with_singular_values(dims[1], dims[2], c(20, 15, 11, 8, 6, 5, 4, 3),
                                           seed = code + 1)
            res <- svds_gen_of(A, 4, 4, 4, code, ncv = 12L)
            expect_svds(res, A, 4, 4, 4, paste("code", code, shape))
        }
    })
}

test_that("svds_gen runs the square case through the symmetric operators", {
    skip_if_not_installed("Matrix")
    for (code in c(1L, 3L)) {
        res <- svds_gen_of(sym_A, 4, 4, 4, code)
        expect_svds(res, sym_A, 4, 4, 4, paste("code", code))
    }
})

test_that("svds_gen returns the vectors asked for, for every count and shape", {
    cases <- list(list(A = sym_A, code = 1L, label = "square"))
    # The tall and wide drivers need a rectangular operator.
    for (shape in c("tall", "wide")) {
        dims <- shapes[[shape]]
        A <- rect_with_singular_values(dims[1], dims[2], c(20, 15, 11, 8, 6, 5, 4, 3))
        cases[[shape]] <- list(A = A, code = 0L, label = shape)
    }
    for (case in cases) for (nu in counts) for (nv in counts) {
        res <- svds_gen_of(case$A, 4, nu, nv, case$code, ncv = 12L)
        expect_svds(res, case$A, 4, nu, nv, sprintf("%s nu %d nv %d", case$label, nu, nv))
    }
})

test_that("svds_gen runs ARPACK on the shorter side", {
    msg <- "ARPACK/dsaupd: k < ncv <= n must be satisfied"
    # Square: ncv may not exceed n.
    expect_error_exact(svds_gen_of(sym_A, 4, 1, 1, 1L, ncv = 41L), msg)
    for (dims in list(c(30L, 12L), c(12L, 30L))) {
        A <- rect_with_singular_values(dims[1], dims[2], 12:1)
        expect_error_exact(svds_gen_of(A, 4, 1, 1, 0L, ncv = 13L), msg)
        expect_svds(svds_gen_of(A, 4, 1, 1, 0L, ncv = 12L), A, 4, 1, 1, paste(dims, collapse = "x"))
    }
})

test_that("svds_gen chooses the tall driver for m > n and the wide one for m <= n", {
    # A function operator has no transposed product: the tall driver's first
    # application calls it once before failing, the wide driver's not at all.
    calls <- 0L
    f <- function(x, args) {
        calls <<- calls + 1L
        x
    }
    for (case in list(list(m = 9L, expected = 1L), list(m = 8L, expected = 0L))) {
        calls <- 0L
        expect_error_exact(
            call_entry("svds_gen", f, case$m, 8L, 2L, 1L, 1L, opts_svd(ncv = 5L), 6L),
            "this matrix does not support transpose product")
        expect_identical(calls, case$expected, info = paste("m =", case$m))
    }
})

test_that("svds_gen refuses an operator whose shape is not m x n", {
    A <- sym_A[1:12, 1:12]
    expect_error_exact(
        call_entry("svds_gen", A, 15L, 12L, 2L, 1L, 1L, opts_svd(ncv = 6L), 1L),
        "the operator has 12 rows and 12 columns, not m = 15 and n = 12")
    expect_error_exact(
        call_entry("svds_gen", A, 10L, 12L, 2L, 1L, 1L, opts_svd(ncv = 6L), 1L),
        "the operator has 12 rows and 12 columns, not m = 10 and n = 12")
})

test_that("partial and failed convergence warn with the counts and keep what converged", {
    # Two well separated values converge within two iterations, the cluster
    # behind them does not; a cluster alone gives nothing within one.
    A <- sym_with_values(c(100, -60, seq(1, 1.2, length.out = 98)), seed = 3)
    B <- sym_with_values(seq(1, 2, length.out = 100), seed = 3)
    for (name in c("svds_sym", "svds_gen")) {
        run <- if (name == "svds_sym") svds_sym_of else svds_gen_of
        out <- with_warnings(run(A, 5, 3, 3, 1L, ncv = 8L, maxitr = 2L))
        res <- out$value
        expect_identical(res$nconv, 2L, info = name)
        expect_identical(tail(out$warnings, 1),
                         "only 2 singular values converged, less than k = 5", info = name)
        expect_equal(res$d, c(100, 60), tolerance = 1e-8, info = name)
        expect_identical(dim(res$u), c(100L, 2L), info = name)
        expect_identical(dim(res$v), c(100L, 2L), info = name)
        expect_singular_triplets(A, res$d, res$u, res$v, name)

        out <- with_warnings(run(B, 5, 3, 3, 1L, ncv = 8L, maxitr = 1L))
        expect_identical(tail(out$warnings, 1), "no converged singular values found", info = name)
        expect_identical(out$value[c("d", "u", "v", "nconv")],
                         list(d = NULL, u = NULL, v = NULL, nconv = 0L), info = name)
        expect_true(is.integer(out$value$niter) && length(out$value$niter) == 1, info = name)
    }
})

test_that("a rank-deficient matrix gives zero values and orthonormal vectors", {
    # Seven of the ten values come from the null space of the Gram operator,
    # where the computed eigenvalues round to either side of zero.
    A <- sym_with_values(c(5, -4, 3, rep(0, 27)), seed = 2)
    expect_rank_deficient(svds_gen_of(A, 10, 10, 10, 1L, ncv = 20L), A, 3, "square")
    expect_rank_deficient(svds_sym_of(A, 10, 10, 10, 1L, ncv = 20L), A, 3, "svds_sym")
    for (dims in list(c(30L, 20L), c(20L, 30L))) {
        B <- rect_with_singular_values(dims[1], dims[2], c(5, 4, 3))
        res <- svds_gen_of(B, 10, 10, 10, 0L, ncv = 18L)
        expect_rank_deficient(res, B, 3, paste(dims, collapse = "x"))
    }
})

test_that("the other side's vectors are refused when their count passes 2^31 - 1", {
    # 2.2e7 x 110 sparse with 110 entries: "v" and "d" are small, but "u" with
    # 101 columns would hold 2.2e9 values.
    skip_if_not_installed("Matrix")
    m <- 22000000L
    n <- 110L
    A <- Matrix::sparseMatrix(i = seq_len(n) * 1000L, j = seq_len(n), x = seq(n, 1),
                              dims = c(m, n))
    expect_error_exact(
        call_entry("svds_gen", A, m, n, 101L, 101L, 1L, opts_svd(ncv = n), 4L),
        paste("max(m, n) * number of singular vectors = 2222000000 elements exceeds the",
              "limit of 2^31 - 1"))
})

test_that("the entry points read their arguments and options in order", {
    A <- sym_A
    expect_error_exact(
        call_entry("svds_sym", A, 40L, 4L, 1L, 1L, list(tol = 1e-10, maxitr = 10L), 1L),
        "index out of bounds", "Rcpp::index_out_of_bounds")
    expect_error_exact(
        call_entry("svds_gen", A, 40L, 40L, 4L, "a", 1L, list(tol = 1e-10), 1L),
        "not compatible with requested type", "Rcpp::not_compatible")
    expect_error_exact(call_entry("svds_gen", A, 40L, 40L, 4L, 1L, 1L, opts_svd(), 7L),
                       "unsupported matrix type")
    expect_error_exact(call_entry("svds_sym", A, 40L, 4L, 1L, 1L, opts_svd(), -1L),
                       "unsupported matrix type")

    # Keys the SVD entry points do not read are accepted and ignored, and a
    # non-list option vector is turned into a list.
    extra <- opts_svd(which = "SA", workmode = 3L, sigma = 5, retvec = FALSE)
    res <- call_entry("svds_sym", A, 40L, 4L, 4L, 4L, extra, 1L)
    expect_svds(res, A, 4, 4, 4, "extra keys")
    res <- call_entry("svds_gen", A, 40L, 40L, 2L, 0L, 0L, c(ncv = 20, tol = 1e-10, maxitr = 100),
                      1L)
    expect_equal(res$d, c(10, 9), tolerance = 1e-10)
})

test_that("svds_sym and svds_gen read the triangle that the dsyMatrix's uplo names", {
    skip_if_not_installed("Matrix")
    obj <- dsy_with_garbage(sym_A, "U")
    res <- call_entry("svds_sym", obj, 40L, 4L, 4L, 4L, opts_svd(), 3L)
    expect_svds(res, sym_A, 4, 4, 4, "svds_sym")
    res <- call_entry("svds_gen", obj, 40L, 40L, 4L, 4L, 4L, opts_svd(), 3L)
    expect_svds(res, sym_A, 4, 4, 4, "svds_gen")
})

test_that("svds_sym calls an operator function as FUN(x, NULL)", {
    null_args <- logical()
    f <- function(x, args) {
        null_args <<- c(null_args, is.null(args))
        as.vector(sym_A %*% x)
    }
    res <- call_entry("svds_sym", f, 40L, 4L, 4L, 4L, opts_svd(), 6L)
    expect_svds(res, sym_A, 4, 4, 4, "function")
    expect_true(length(null_args) > 0 && all(null_args))
})

test_that("failures in construction or in the run leave the library ready for the next call", {
    failures <- list(
        function() svds_sym_of(sym_A, 4, 1, 1, 1L, ncv = -1L),
        function() svds_gen_of(sym_A, 4, 1, 1, 1L, ncv = -1L),
        function() svds_gen_of(sym_A, 4, 1, 1, 1L, ncv = 41L),
        function() svds_sym_of(sym_A, 0, 1, 1, 1L))
    for (fail in failures) {
        expect_false(is.null(condition_of(fail())))
        expect_svds(svds_gen_of(sym_A, 2, 1, 1, 1L), sym_A, 2, 1, 1, "after a failure")
    }
    expect_error_exact(svds_sym_of(sym_A, 4, 1, 1, 1L, ncv = -1L),
                       "ncv must not be negative (got -1)")
})
