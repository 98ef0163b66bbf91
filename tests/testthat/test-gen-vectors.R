# eigs_gen's vectors whatever the convergence: runs that end with fewer
# values than k (a small ncv, a low maxitr, or a long run over which the
# Arnoldi basis lost its orthogonality), and wanted values that are small
# against the rest of the spectrum. Also the values of both eigenvalue
# drivers, with and without vectors, after their basis lost orthogonality.

# A random 50 x 50 matrix: symmetric (a real spectrum) or not (real values
# and complex pairs).
random_matrix <- function(symmetric, seed) {
    set.seed(seed)
    A <- matrix(rnorm(2500), 50)
    if (symmetric) (A + t(A)) / 2 else A
}

# A non-normal 50 x 50 matrix with 44 real eigenvalues, 1.2 <= |x| <= 10,
# and three complex pairs next to zero, the smallest in modulus.
pairs_next_to_zero <- function(seed) {
    real <- c(seq(-10, -0.5, length.out = 22), seq(0.5, 10, length.out = 22))
    gen_with_spectrum(real = sign(real) * 10 * (abs(real) / 10)^0.7,
                      pairs = list(c(-0.2, 0.05), c(0.05, 0.1), c(0.3, 0.05)), seed = seed)
}

# A run asked for k values of A, whose eigenvalues are ev: each value is an
# eigenvalue of its own, each vector a unit eigenvector, nothing is NaN,
# "nconv" counts what is returned and a shortfall is warned of.
expect_sound_run <- function(out, A, ev, k, label) {
    res <- out$value
    if (is.null(res$values)) {
        expect_identical(res$nconv, 0, label = label)
        expect_true("no converged eigenvalues found" %in% out$warnings, label = label)
        return(invisible(NULL))
    }
    count <- length(res$values)
    expect_identical(res$nconv, count, label = label)
    expect_false(anyNA(res$values), label = label)
    expect_values_in(res$values, ev, 1e-8, label)
    expect_eigenpairs(A, res$values, res$vectors, label)
    shortfall <- sprintf("only %d eigenvalues converged, less than k", count)
    expect_identical(shortfall %in% out$warnings, count < k, label = label)
}

test_that("vectors at partial convergence are unit eigenvectors, whatever nconv", {
    # (k, ncv, maxitr): long runs that end short of k, where the smallest
    # values of a mostly real spectrum are asked for often with a basis that
    # lost its orthogonality on the way, and runs that maxitr cuts short.
    runs <- list(c(16, 18, 3000), c(6, 8, 3000), c(6, 9, 5), c(16, 20, 10))
    matrices <- c(lapply(c(9, 13, 25), function(seed) random_matrix(TRUE, seed)),
                  lapply(c(3, 6, 8), pairs_next_to_zero), list(random_matrix(FALSE, 1)))
    eigenvalues <- lapply(matrices, function(A) eigen(A, only.values = TRUE)$values)
    for (code in c(0L, 4L)) {
        if (code == 4L) skip_if_not_installed("Matrix")
        for (m in seq_along(matrices)) for (which in c("LM", "SM", "LR", "SR", "LI", "SI")) {
            for (run in runs) {
                label <- sprintf("matrix %d, code %d, %s, k %d, ncv %d, maxitr %d", m, code,
                                 which, run[1], run[2], run[3])
                out <- with_warnings(call_gen(matrices[[m]], run[1], code, which = which,
                                              ncv = as.integer(run[2]),
                                              maxitr = as.integer(run[3])))
                expect_sound_run(out, matrices[[m]], eigenvalues[[m]], run[1], label)
            }
        }
    }
})

test_that("a wanted value small against the spectrum is returned with its vector", {
    # The projected matrix is recomputed to rounding of its own size, 1e4,
    # which is far above 1e-8 of the value wanted.
    for (lambda in c(1e-3, 1e-4)) for (seed in 1:6) {
        A <- sym_with_values(c(lambda, seq(1, 1e4, length.out = 59)), seed = seed)
        smallest <- min(eigen(A, symmetric = TRUE, only.values = TRUE)$values)
        for (which in c("SR", "SM")) for (ncv in c(10L, 20L, 30L)) {
            label <- sprintf("lambda %g, seed %d, %s, ncv %d", lambda, seed, which, ncv)
            without <- with_warnings(call_gen(A, 1L, 0L, which = which, ncv = ncv,
                                              retvec = FALSE))
            with <- with_warnings(call_gen(A, 1L, 0L, which = which, ncv = ncv))
            expect_identical(c(without$warnings, with$warnings), character(), label = label)
            expect_identical(c(without$value$nconv, with$value$nconv), c(1L, 1L), label = label)
            expect_lte(abs(with$value$values - without$value$values), 1e-12 * 1e4, label = label)
            expect_lte(abs(with$value$values - smallest), 1e-12 * 1e4, label = label)
            expect_eigenpairs(A, with$value$values, with$value$vectors, label)
        }
    }
})

test_that("a basis that lost its orthogonality gives no wrong values, with or without vectors", {
    skip_if_not_installed("Matrix")
    # Long runs after the 16 smallest values of a random symmetric matrix with
    # ncv = 18: for some of these seeds the Lanczos or Arnoldi basis drifts
    # until ARPACK takes values that are not eigenvalues for converged. (With
    # so small an ncv ARPACK also settles at times on eigenvalues next to the
    # wanted ones, whatever its basis, so only being eigenvalues is asserted.)
    for (seed in 1:30) {
        A <- random_matrix(TRUE, seed)
        ev <- eigen(A, symmetric = TRUE, only.values = TRUE)$values
        runs <- list(
            sym = function(retvec, code) {
                call_entry("eigs_sym", as_mattype(A, code), 50L, 16L,
                           opts_sym(which = "SM", ncv = 18L, retvec = retvec), TRUE, code)
            },
            gen = function(retvec, code) {
                call_gen(A, 16L, code, which = "SM", ncv = 18L, retvec = retvec)
            })
        for (name in names(runs)) for (retvec in c(FALSE, TRUE)) {
            code <- if (seed %% 2 == 0) 4L else 0L
            label <- sprintf("%s, seed %d, code %d, retvec %s", name, seed, code, retvec)
            out <- with_warnings(runs[[name]](retvec, code))
            res <- out$value
            count <- length(res$values)
            expect_identical(as.numeric(res$nconv), as.numeric(count), label = label)
            expect_values_in(res$values, ev, 1e-8, label)
            if (retvec && count > 0) expect_eigenpairs(A, res$values, res$vectors, label)
            if (name == "sym" && retvec && count > 0) expect_orthonormal(res$vectors, label)
            shortfall <- sprintf("only %d eigenvalues converged, less than k", count)
            expect_identical(shortfall %in% out$warnings, count > 0 && count < 16, label = label)
        }
    }
})
