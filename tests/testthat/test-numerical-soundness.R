# Numerical soundness of the drivers: the most wanted values when more
# converged, no NaN singular values, zero operators, a non-periodic start
# vector, results independent of the scale of A, non-finite products refused,
# relative tests of realness and of the Ritz-value match.

# T (B + N) T' with B block diagonal (the real values and, for each pair
# (a, b), the block of a +- bi), N random, sparse and strictly above B's
# blocks, T a random permutation: a sparse non-normal matrix whose
# eigenvalues are exactly the given ones.
sparse_with_values <- function(real = numeric(), pairs = list(), density = 0.1, seed = 1) {
    set.seed(seed)
    sizes <- c(rep(1L, length(real)), rep(2L, length(pairs)))
    n <- sum(sizes)
    B <- matrix(0, n, n)
    block <- rep(seq_along(sizes), sizes)
    pos <- cumsum(c(0L, sizes))
    for (r in seq_along(real)) B[pos[r] + 1, pos[r] + 1] <- real[r]
    for (p in seq_along(pairs)) {
        at <- pos[length(real) + p] + 1:2
        ab <- pairs[[p]]
        B[at, at] <- matrix(c(ab[1], -ab[2], ab[2], ab[1]), 2)
    }
    above <- outer(block, block, "<")
    N <- above * matrix(rnorm(n * n) * (runif(n * n) < density), n)
    perm <- sample(n)
    (B + N)[perm, perm]
}

# The eigenvalues that sparse_with_values gives.
with_pairs <- function(real, pairs) {
    c(real, unlist(lapply(pairs, function(p) p[1] + c(1, -1) * p[2] * 1i)))
}

# ---- the k most wanted values --------------------------------------------

# The key by which the rule of `which` ranks eigenvalues, smaller first: that
# of the eigenvalues of OP, 1 / (lambda - sigma) in shift-and-invert mode.
rank_key <- function(values, which, sigma = NULL) {
    # The keys of a pair are those of its member in the upper half-plane.
    upper <- complex(real = Re(values), imaginary = abs(Im(values)))
    op <- if (is.null(sigma)) upper else 1 / (upper - sigma)
    switch(which, LM = -Mod(op), SM = Mod(op), LR = -Re(op), SR = Re(op), LI = -abs(Im(op)),
           SI = abs(Im(op)))
}

# The k values found are eigenvalues, the k most wanted by their key, and a
# pair that the cut at k splits keeps its member with the positive imaginary
# part.
expect_most_wanted <- function(values, spectrum, which, k, sigma = NULL, label = "") {
    expect_length(values, k)
    expect_values_in(values, spectrum, 1e-8, label)
    keys <- rank_key(spectrum, which, sigma)
    bound <- sort(keys)[k] + 1e-8 * max(abs(keys))
    expect_true(all(rank_key(values, which, sigma) <= bound), label = label)
    for (z in values[Im(values) != 0])
        if (!any(Mod(values - Conj(z)) <= 1e-8 * Mod(z))) expect_gt(Im(z), 0, label = label)
}

test_that("more converged values than k give way to the k most wanted", {
    # Eigenvalues 1, 2 +- 1i, 5 .. 11: "SM" wants 1 and one of the pair.
    A <- diag(c(1, 2, 2, 5:11))
    A[2, 3] <- 1
    A[3, 2] <- -1
    # 5, 4 +- 10i, the rest in [-3, 3]: "LR" wants 5 and 4 + 10i.
    B <- sparse_with_values(c(5, seq(-3, 3, length.out = 12)), list(c(4, 10)), seed = 4)
    cases <- list(list(A = A, which = "SM", want = c(2 + 1i, 1)),
                  list(A = B, which = "LR", want = c(4 + 10i, 5)))
    for (case in cases) {
        for (retvec in c(FALSE, TRUE)) {
            res <- call_gen(case$A, 2L, 0L, which = case$which, ncv = 6L, retvec = retvec)
            label <- paste(case$which, retvec)
            expect_identical(res$nconv, 2L, label = label)
            expect_lt(max(Mod(res$values - case$want)), 1e-10, label = label)
            if (retvec) expect_eigenpairs(case$A, res$values, res$vectors, label)
        }
    }
})

test_that("the result for k contains the result for k - 1, for every which and mode", {
    skip_if_not_installed("Matrix")
    # Two real values and pairs in the right half-plane whose imaginary parts
    # shrink towards the ends of their range, so that every rule finds its
    # values on the outside of the spectrum, where ARPACK converges to them.
    set.seed(1)
    a <- runif(14, 2, 14)
    pairs <- lapply(1:14, function(j) c(a[j], 0.2 + (6.2 - abs(a[j] - 8)) * runif(1, 0.5, 1)))
    A <- sparse_with_values(c(16, 0.5), pairs, seed = 101)
    spectrum <- with_pairs(c(16, 0.5), pairs)
    sigma <- 0.37
    for (which in c("LM", "SM", "LR", "SR", "LI", "SI")) {
        for (mode in c(1L, 3L)) {
            shift <- if (mode == 3L) sigma
            for (code in c(0L, 4L)) {
                for (retvec in c(FALSE, TRUE)) {
                    previous <- NULL
                    for (k in 1:8) {
                        label <- sprintf("%s mode %d code %d retvec %s k = %d", which, mode,
                                         code, retvec, k)
                        res <- call_gen(A, k, code, which = which, workmode = mode,
                                        sigmar = sigma, retvec = retvec, maxitr = 5000L)
                        expect_identical(res$nconv, k, label = label)
                        expect_most_wanted(res$values, spectrum, which, k, shift, label)
                        if (!is.null(previous))
                            expect_values_in(previous, res$values, sqrt(.Machine$double.eps),
                                             label)
                        if (retvec) expect_eigenpairs(A, res$values, res$vectors, label)
                        previous <- res$values
                    }
                }
            }
        }
    }
})

# ---- zero operators and the start vector ----------------------------------

test_that("a zero operator gives zero values and orthonormal vectors in every entry point", {
    skip_if_not_installed("Matrix")
    Z <- matrix(0, 12, 12)
    Zt <- matrix(0, 12, 7)
    zero_fun <- function(x, args) numeric(length(x))
    runs <- list(
        eigs_sym = function() call_entry("eigs_sym", Z, 12L, 3L, opts_sym(ncv = 6L), TRUE, 1L),
        eigs_sym_sparse = function() call_entry("eigs_sym", as_mattype(Z, 4L), 12L, 3L,
                                                opts_sym(ncv = 6L), TRUE, 4L),
        eigs_gen = function() call_entry("eigs_gen", Z, 12L, 3L, opts_gen(ncv = 7L), 0L),
        eigs_gen_values = function() call_entry("eigs_gen", as_mattype(Z, 4L), 12L, 3L,
                                                opts_gen(ncv = 7L, retvec = FALSE), 4L),
        eigs_fun = function() call_entry("eigs_fun", zero_fun, NULL, 12L, 3L,
                                         opts_fun(ncv = 7L), 6L),
        svds_sym = function() call_entry("svds_sym", Z, 12L, 3L, 3L, 3L, opts_svd(ncv = 6L), 1L),
        svds_tall = function() call_entry("svds_gen", Zt, 12L, 7L, 3L, 3L, 3L,
                                          opts_svd(ncv = 6L), 0L),
        svds_wide = function() call_entry("svds_gen", t(Zt), 7L, 12L, 3L, 3L, 3L,
                                          opts_svd(ncv = 6L), 0L))
    for (name in names(runs)) {
        out <- with_warnings(runs[[name]]())
        res <- out$value
        expect_identical(out$warnings, character(), label = name)
        expect_identical(res$nconv, 3L, label = name)
        values <- if (is.null(res$d)) res$values else res$d
        expect_identical(as.vector(values), c(0, 0, 0), label = name)
        for (X in list(res$vectors, res$u, res$v))
            if (!is.null(X)) expect_orthonormal(X, name)
    }
})

test_that("a start vector beyond 10000 entries has no periodic blind spot", {
    skip_if_not_installed("Matrix")
    # [[D, -I/2], [-I/2, D]] keeps the vectors of period 10000 invariant,
    # where its eigenvalues are diag(D) - 1/2; the wanted ones are diag(D) + 1/2.
    m <- 10000L
    d <- seq(0, 1, length.out = m)
    B <- Matrix::sparseMatrix(i = c(1:(2 * m), 1:m, m + 1:m), j = c(1:(2 * m), m + 1:m, 1:m),
                              x = c(d, d, rep(-0.5, 2 * m)), dims = c(2 * m, 2 * m))
    res <- call_entry("eigs_sym", B, 2L * m, 3L, opts_sym(which = "LA", retvec = FALSE),
                      TRUE, 4L)
    expect_lt(rel_err(res$values, 1.5 - (0:2) / (m - 1)), 1e-10)
})

# ---- the scale of A -------------------------------------------------------

scales <- 2^c(-200, -60, -16, 80, 200)

test_that("every scale 2^-200 .. 2^200 gives the unscaled results times the scale", {
    skip_if_not_installed("Matrix")
    S <- sym_with_values(c(9, -7, 5, 3, seq(0.1, 2, length.out = 26)), seed = 5)
    G <- sparse_with_values(c(4, -3, 1.5), lapply(1:10, function(j) c(cos(j), 0.2 * j)),
                            density = 0.2, seed = 6)
    set.seed(7)
    R <- matrix(rnorm(40 * 15), 40, 15)
    # Each run on s A (and the shift s sigma), with the unscaled A.
    runs <- list(
        eigs_sym = list(S, function(s) call_entry("eigs_sym", s * S, 30L, 4L, opts_sym(), TRUE,
                                                  1L)),
        eigs_sym_shift = list(S, function(s) {
            call_entry("eigs_sym", s * as_mattype(S, 4L), 30L, 4L,
                       opts_sym(workmode = 3L, sigma = 4.1 * s), TRUE, 4L)
        }),
        eigs_gen = list(G, function(s) call_gen(s * G, 4L, 0L)),
        # A tiny dense matrix passes Matrix's tolerance test for symmetry, so
        # the sparse objects are made from the unscaled one.
        eigs_gen_values = list(G, function(s) {
            call_entry("eigs_gen", s * as_mattype(G, 4L), 23L, 4L, opts_gen(retvec = FALSE), 4L)
        }),
        eigs_gen_shift = list(G, function(s) {
            call_entry("eigs_gen", s * as_mattype(G, 4L), 23L, 4L,
                       opts_gen(workmode = 3L, sigmar = 0.5 * s), 4L)
        }),
        eigs_fun = list(G, function(s) {
            call_entry("eigs_fun", function(x, args) as.vector(s * (G %*% x)), NULL, 23L, 4L,
                       opts_fun(), 6L)
        }),
        svds_sym = list(S, function(s) call_entry("svds_sym", s * S, 30L, 4L, 4L, 4L,
                                                  opts_svd(), 1L)),
        svds_tall = list(R, function(s) call_entry("svds_gen", s * R, 40L, 15L, 4L, 4L, 4L,
                                                   opts_svd(ncv = 10L), 0L)),
        svds_wide = list(t(R), function(s) {
            call_entry("svds_gen", s * as_mattype(t(R), 4L), 15L, 40L, 4L, 4L, 4L,
                       opts_svd(ncv = 10L), 4L)
        }))
    values <- function(res) if (is.null(res$d)) res$values else res$d
    for (name in names(runs)) {
        A <- runs[[name]][[1]]
        run <- runs[[name]][[2]]
        base <- run(1)
        for (s in scales) {
            label <- sprintf("%s at 2^%d", name, log2(s))
            res <- run(s)
            expect_identical(res$nconv, base$nconv, label = label)
            got <- values(res) / s
            expect_lt(max(Mod(got - values(base))) / max(Mod(values(base))), 1e-9, label = label)
            if (!is.null(res$vectors))
                expect_eigenpairs(A, got, res$vectors, label)
            if (!is.null(res$u)) expect_singular_triplets(A, got, res$u, res$v, label)
        }
    }
})

test_that("a shift next to an eigenvalue gives the unscaled answer at every scale", {
    skip_if_not_installed("Matrix")
    # OP's Ritz values then span many orders of magnitude: scaled to unit
    # size, the smaller ones would fall below the absolute floor of ARPACK's
    # convergence test and pass it before converging.
    ulp_shift <- function(A) {
        ev <- eigen(A, symmetric = TRUE, only.values = TRUE)$values
        list(ev = ev, sigma = ev[4] * (1 + .Machine$double.eps))
    }
    run <- function(A, s, sigma, which, entry, code, retvec = TRUE) {
        M <- as_mattype(2^s * A, code)
        with_warnings(switch(entry,
            eigs_gen = call_entry("eigs_gen", M, 12L, 2L,
                                  opts_gen(which = which, ncv = 4L, tol = 1e-6, workmode = 3L,
                                           sigmar = 2^s * sigma, retvec = retvec), code),
            eigs_sym = call_entry("eigs_sym", M, 12L, 2L,
                                  opts_sym(which = which, ncv = 4L, tol = 1e-6, workmode = 3L,
                                           sigma = 2^s * sigma, retvec = retvec), TRUE, code)))
    }
    # Seed 9 converges on both sides; with seed 17 "SM" converges one value
    # and warns. No scale is applied at these sizes, so each run is the one at
    # unit size times 2^s. LAPACK's standardisation of 2 x 2 blocks takes
    # square roots, which scale exactly only by even powers of two, and a
    # barely converging "SM" run can end elsewhere at an odd one: odd s are
    # compared with the run at 2^-1.
    for (seed in c(9, 17)) {
        set.seed(seed)
        A <- matrix(rnorm(144), 12)
        A <- (A + t(A)) / 2
        shift <- ulp_shift(A)
        for (which in c("SM", "LM")) {
            label <- paste("seed", seed, which)
            base <- lapply(c(0, -1), function(s) {
                out <- run(A, s, shift$sigma, which, "eigs_gen", 0L, retvec = FALSE)
                out$value$values <- out$value$values / 2^s
                expect_values_in(out$value$values, shift$ev, 1e-5, label)
                if (which == "LM") {
                    nearest <- shift$ev[order(abs(shift$ev - shift$sigma))][1:2]
                    expect_values_in(out$value$values, nearest, 1e-8, label)
                }
                out
            })
            for (s in -44:-60) {
                want <- base[[1 + s %% 2]]
                got <- run(A, s, shift$sigma, which, "eigs_gen", 0L, retvec = FALSE)
                info <- paste(label, "at 2^", s)
                expect_identical(got$warnings, want$warnings, info = info)
                expect_identical(got$value$nconv, want$value$nconv, info = info)
                expect_lt(rel_err(got$value$values / 2^s, want$value$values), 1e-12, label = info)
            }
        }
    }
    # Far outside the window a scale is applied, and the results are still
    # the unscaled ones times the scale: values, vectors, nconv and warnings.
    set.seed(9)
    A <- matrix(rnorm(144), 12)
    A <- (A + t(A)) / 2
    shift <- ulp_shift(A)
    for (entry in c("eigs_gen", "eigs_sym")) for (code in c(0L, 4L)) for (which in c("SM", "LM")) {
        base <- run(A, 0, shift$sigma, which, entry, code)
        for (s in c(-200, 200)) {
            label <- sprintf("%s code %d %s at 2^%d", entry, code, which, s)
            got <- run(A, s, shift$sigma, which, entry, code)
            expect_identical(got$warnings, base$warnings, info = label)
            expect_identical(got$value$nconv, base$value$nconv, info = label)
            expect_lt(rel_err(got$value$values / 2^s, base$value$values), 1e-12, label = label)
            for (j in seq_len(ncol(base$value$vectors)))
                expect_lt(sign_err(got$value$vectors[, j], base$value$vectors[, j]), 1e-12,
                          label = paste(label, "vector", j))
        }
    }
})

test_that("tiny and huge operators keep their accuracy", {
    set.seed(8)
    G <- matrix(rnorm(100 * 20), 100, 20)
    r <- call_entry("svds_gen", G * 1e-12, 100L, 20L, 5L, 5L, 5L, opts_svd(), 0L)
    expect_lt(rel_err(r$d, svd(G)$d[1:5] * 1e-12), 1e-9)

    r <- call_entry("eigs_sym", diag(1:10) * 1e-30, 10L, 2L, opts_sym(ncv = 6L), TRUE, 1L)
    expect_lt(rel_err(r$values, c(10, 9) * 1e-30), 1e-9)

    set.seed(9)
    A <- matrix(rnorm(3600), 60)
    ev <- eigen(A, only.values = TRUE)$values
    for (s in c(1e-18, 1e160)) {
        for (retvec in c(FALSE, TRUE)) {
            label <- paste(s, retvec)
            r <- call_gen(A * s, 4L, 0L, retvec = retvec)
            expect_identical(r$nconv, 4L, label = label)
            expect_most_wanted(r$values / s, ev, "LM", 4L, label = label)
            if (retvec) expect_eigenpairs(A, r$values / s, r$vectors, label)
        }
    }

    # One entry of 1e300 among normal ones: its Gram product would overflow.
    B <- matrix(runif(30 * 8), 30, 8)
    B[3, 2] <- 1e300
    r <- call_entry("svds_gen", B, 30L, 8L, 2L, 2L, 2L, opts_svd(ncv = 6L), 0L)
    expect_lt(abs(r$d[1] / svd(B)$d[1] - 1), 1e-12)
    expect_orthonormal(r$u, "1e300")
    expect_orthonormal(r$v, "1e300")
})

test_that("one huge entry leaves both sides' vectors orthonormal", {
    # Scaled so that its Gram product is finite, the rest of such a matrix
    # underflows in it: the second singular value is numerically zero, and
    # its vectors on either side must still be unit length and orthogonal.
    cases <- list(list(seed = 142L, m = 22L, n = 7L, big = 7.7e276),
                  list(seed = 87L, m = 39L, n = 5L, big = 1.2e161),
                  list(seed = 20L, m = 15L, n = 6L, big = 6.1e300))
    for (case in cases) {
        set.seed(case$seed)
        B <- matrix(runif(case$m * case$n), case$m, case$n)
        B[sample(case$m, 1), sample(case$n, 1)] <- case$big
        for (A in list(B, t(B))) {
            label <- paste(case$seed, paste(dim(A), collapse = "x"))
            r <- call_entry("svds_gen", A, nrow(A), ncol(A), 2L, 2L, 2L, opts_svd(ncv = 5L), 0L)
            expect_lt(abs(r$d[1] / svd(A / case$big)$d[1] / case$big - 1), 1e-12, label = label)
            expect_orthonormal(r$u, paste(label, "u"))
            expect_orthonormal(r$v, paste(label, "v"))
            expect_singular_triplets(A, r$d, r$u, r$v, label)
        }
    }
})

# ---- non-finite products --------------------------------------------------

product_error <- paste("the product with the operator gave NaN or Inf: the matrix holds a",
                       "non-finite value, the function returned one, or the product overflowed")
solve_error <- "the shift-and-invert solve gave NaN or Inf: A - sigma * I is singular or nearly so"

test_that("a non-finite product or solve ends the call with a clear error", {
    skip_if_not_installed("Matrix")
    S <- sym_with_values(c(6, 5, 4, 3, 2, 1, seq(0.1, 0.5, length.out = 14)), seed = 10)
    with_nan <- S
    with_nan[4, 7] <- with_nan[7, 4] <- NaN
    with_inf <- S
    with_inf[2, 2] <- Inf
    # A FUN that returns a bad value at its third call, after the start vector
    # and the first request went through.
    late <- function(bad) {
        calls <- 0
        function(x, args) {
            calls <<- calls + 1
            if (calls == 3) x[5] <- bad
            as.vector(S %*% x)
        }
    }
    nan_fun <- function(x, args) {
        y <- S %*% x
        y[1] <- NA
        y
    }
    D <- diag(as.numeric(1:20))
    sym <- function(A, code, ...) call_entry("eigs_sym", A, 20L, 3L, opts_sym(...), TRUE, code)
    fun <- function(f) call_entry("eigs_fun", f, NULL, 20L, 3L, opts_fun(), 6L)
    svd <- function(A, code) {
        call_entry("svds_gen", A, nrow(A), ncol(A), 2L, 2L, 2L, opts_svd(ncv = 8L), code)
    }
    # Each case: what it runs and the message it ends with.
    cases <- list(
        "eigs_sym NaN dense" = list(function() sym(with_nan, 1L), product_error),
        "eigs_sym NaN dgeMatrix" = list(function() sym(as_mattype(with_nan, 2L), 2L),
                                        product_error),
        "eigs_sym NaN sparse" = list(function() sym(as_mattype(with_nan, 4L), 4L), product_error),
        "eigs_sym FUN NA" = list(function() sym(nan_fun, 6L), product_error),
        "eigs_gen Inf dense" = list(function() call_gen(with_inf, 3L, 0L), product_error),
        "eigs_gen NaN sparse" = list(function() call_gen(with_nan, 3L, 5L), product_error),
        "eigs_fun NaN" = list(function() fun(late(NaN)), product_error),
        "eigs_fun Inf" = list(function() fun(late(Inf)), product_error),
        "svds_sym NaN" = list(function() {
            call_entry("svds_sym", with_nan, 20L, 3L, 3L, 3L, opts_svd(), 1L)
        }, product_error),
        "svds_gen Inf" = list(function() svd(with_inf[, 1:12], 0L), product_error),
        "svds_gen overflow" = list(function() svd(matrix(1e308, 20, 12), 0L), product_error),
        "svds_gen overflow wide" = list(function() svd(as_mattype(matrix(1e308, 12, 20), 4L), 4L),
                                        product_error),
        "eigs_sym singular shift" = list(function() sym(D, 1L, workmode = 3L, sigma = 3),
                                         solve_error),
        "eigs_gen singular shift" = list(function() call_gen(D, 3L, 2L, workmode = 3L, sigmar = 3),
                                         solve_error))
    for (name in names(cases)) {
        expect_error_exact(cases[[name]][[1]](), cases[[name]][[2]])
        # The next solve runs as usual.
        r <- sym(S, 1L)
        expect_lt(rel_err(r$values, c(6, 5, 4)), 1e-10, label = name)
    }
})

# ---- singular values of rank-deficient matrices ---------------------------

test_that("rank-deficient and zero matrices give no NaN and orthonormal vectors", {
    set.seed(13)
    rank2 <- matrix(rnorm(100 * 2), 100) %*% matrix(rnorm(2 * 20), 2)
    sym_rank3 <- sym_with_values(c(4, -3, 2, rep(0, 17)), seed = 14)
    cases <- list(list(A = matrix(1, 6, 5), k = 3L, ncv = 5L, rank = 1),
                  list(A = rank2, k = 4L, ncv = 12L, rank = 2),
                  list(A = t(rank2), k = 4L, ncv = 12L, rank = 2),
                  list(A = sym_rank3, k = 6L, ncv = 14L, rank = 3))
    for (case in cases) {
        A <- case$A
        label <- paste(dim(A), collapse = "x")
        runs <- list(call_entry("svds_gen", A, nrow(A), ncol(A), case$k, case$k, case$k,
                                opts_svd(ncv = case$ncv), 0L))
        if (isSymmetric(A))
            runs <- c(runs, list(call_entry("svds_sym", A, nrow(A), case$k, case$k, case$k,
                                            opts_svd(ncv = case$ncv), 1L)))
        for (res in runs) {
            expect_identical(res$nconv, case$k, label = label)
            expect_rank_deficient(res, A, case$rank, label)
        }
    }
})

# ---- relative tests of realness and of the Ritz-value match ---------------

test_that("a complex pair of a tiny matrix stays complex", {
    set.seed(15)
    A <- matrix(rnorm(100), 10) * 1e-13
    ev <- eigen(A, only.values = TRUE)$values
    for (retvec in c(FALSE, TRUE)) {
        res <- call_gen(A, 4L, 0L, ncv = 9L, retvec = retvec)
        expect_true(is.complex(res$values))
        expect_most_wanted(res$values, ev, "LM", 4L, label = paste(retvec))
        if (retvec) {
            expect_true(is.complex(res$vectors))
            expect_eigenpairs(A, res$values, res$vectors, "tiny")
        }
    }
    # A real spectrum at that scale stays real.
    R <- sym_with_values(seq(1, 10), seed = 16) * 1e-13
    res <- call_gen(R, 3L, 0L, ncv = 8L)
    expect_true(is.double(res$values) && is.double(res$vectors))
    expect_lt(rel_err(res$values, c(10, 9, 8) * 1e-13), 1e-10)
})

test_that("with vectors, an eigenvalue next to zero is returned as without them", {
    # The random-walk Laplacian I - D^-1 W of a path graph, shifted by 1e-13:
    # eigenvalues 1e-13 + 1 - cos(pi j / (n - 1)). (An eigenvalue exactly 0 has
    # no component in a start vector from the range of OP, so a regular-mode
    # run meets it only through rounding.)
    n <- 40
    W <- matrix(0, n, n)
    W[cbind(1:(n - 1), 2:n)] <- 1
    W <- W + t(W)
    L <- (1 + 1e-13) * diag(n) - W / rowSums(W)
    want <- 1e-13 + 1 - cos(pi * c(1, 0) / (n - 1))
    for (retvec in c(FALSE, TRUE)) {
        out <- with_warnings(call_gen(L, 2L, 0L, which = "SM", retvec = retvec))
        expect_identical(out$warnings, character())
        res <- out$value
        expect_identical(res$nconv, 2L)
        expect_lt(max(abs(res$values - want)), 1e-10)
        if (retvec) expect_eigenpairs(L, res$values, res$vectors, "path Laplacian")
    }
})

test_that("with vectors, a shift next to an eigenvalue gets the Schur values of its own Ritz values", {
    skip_if_not_installed("Matrix")
    # OP's Ritz values then span many orders of magnitude, and the small
    # ones lie well within 1e-8 of the largest from unconverged eigenvalues
    # of the projected matrix; each must still take its own.
    G <- sparse_with_values(c(20, 21, 19, 23, 17, 25, 15), lapply(1:8, function(j) c(j, j / 2)),
                            density = 0.2, seed = 12)
    S <- sym_with_values(as.numeric(1:50))
    for (case in list(list(A = G, ncv = 12L), list(A = S, ncv = 10L))) {
        spectrum <- eigen(case$A, only.values = TRUE)$values
        for (distance in c(1e-3, 1e-6, 1e-8)) for (code in c(0L, 4L)) {
            label <- sprintf("order %d, distance %g, code %d", nrow(case$A), distance, code)
            res <- call_gen(case$A, 3L, code, workmode = 3L, sigmar = 20 + distance,
                            ncv = case$ncv, tol = 1e-12)
            expect_identical(res$nconv, 3L, label = label)
            nearest <- spectrum[order(Mod(spectrum - 20 - distance))][1:3]
            expect_values_in(res$values, nearest, 1e-10, label)
            expect_eigenpairs(case$A, res$values, res$vectors, label)
        }
    }
})

test_that("with vectors, a complex pair very close to the real axis is returned as without them", {
    # The imaginary parts are 1e-9 of the real ones: a Schur block whose
    # eigenvalues must not be lost to rounding in their imaginary parts.
    set.seed(5)
    n <- 30L
    T <- diag(runif(n, -1, 1))
    T[1:2, 1:2] <- matrix(c(3, -3e-9, 3e-9, 3), 2)
    T[3:4, 3:4] <- matrix(c(-2.5, -7.5e-9, 2.5e-9 / 3, -2.5), 2)
    Q <- qr.Q(qr(matrix(rnorm(n * n), n)))
    A <- Q %*% T %*% t(Q)
    want <- c(3 + 3e-9i, 3 - 3e-9i, -2.5 + 2.5e-9i, -2.5 - 2.5e-9i)
    without <- call_gen(A, 4L, 0L, ncv = 12L, tol = 1e-12, maxitr = 2000L, retvec = FALSE)
    out <- with_warnings(call_gen(A, 4L, 0L, ncv = 12L, tol = 1e-12, maxitr = 2000L))
    expect_identical(out$warnings, character())
    res <- out$value
    expect_identical(res$nconv, 4L)
    expect_values_in(res$values, want, 1e-10, "with vectors")
    expect_values_in(without$values, want, 1e-10, "without vectors")
    expect_eigenpairs(A, res$values, res$vectors, "pair near the real axis")
})
