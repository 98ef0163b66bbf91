# eigs_gen on dense general matrices (codes 0 and 2) and on the symmetric
# codes, in regular and shift-and-invert mode.

# Real spectrum but for a few pairs; -42 has the second largest modulus, so
# ordering by modulus and by real part differ.
A_mixed <- gen_with_spectrum(real = c(-42, 1:40),
                           pairs = list(c(0.5, 0.3), c(-20, 30), c(45, 10), c(2, -0.7)))
A_real <- gen_with_spectrum(real = c(-30, seq(0.5, 25, by = 0.5)), seed = 2)
A_complex <- gen_with_spectrum(real = c(3, -7),
                             pairs = lapply(1:20, function(j) c((-1)^j * j, 0.5 * j + 0.01 * j^2)),
                             seed = 3)

key_of <- function(which) {
    switch(which, LM = , SM = Mod, LR = , SR = Re, LI = , SI = function(z) abs(Im(z)))
}
largest_first <- function(which) substr(which, 1, 1) == "L"

# Each returned value has its own eigenvalue of the reference spectrum within
# 1e-8 relative; returns those eigenvalues.
matched_eigenvalues <- function(got, spectrum) {
    left <- spectrum
    vapply(got, function(z) {
        j <- which.min(Mod(left - z))
        expect_lte(Mod(left[j] - z), 1e-8 * max(Mod(left[j]), 1e-300))
        found <- left[j]
        left <<- left[-j]
        as.complex(found)
    }, complex(1))
}

# The ordering rule: by real part when every value is real, else by modulus,
# greater first; "values" is complex exactly when some value is not real.
expect_ordered <- function(values, complex_expected) {
    if (complex_expected) {
        expect_true(is.complex(values))
        expect_true(all(diff(Mod(values)) <= 0))
    } else {
        expect_true(is.double(values))
        expect_true(all(diff(values) <= 0))
    }
    expect_null(attributes(values))
}

# The k distinct values found are the k most wanted by their key, also when
# ARPACK converged one more value than k to keep a conjugate pair whole.
expect_wanted <- function(found_keys, spectrum_keys, largest, k) {
    expect_length(found_keys, k)
    bound <- sort(spectrum_keys, decreasing = largest)[k]
    slack <- 1e-8 * max(abs(spectrum_keys))
    if (largest) expect_true(all(found_keys >= bound - slack))
    else expect_true(all(found_keys <= bound + slack))
}

# Runs eigs_gen and checks the values against the reference spectrum of the
# operator ARPACK sees: the k wanted ones, ordered by the rule, with vectors
# that are eigenvectors of OP_check.
check_run <- function(A, mattype, k, opts, spectrum, which, OP_check, map = identity) {
    out <- with_warnings(call_entry("eigs_gen", A, nrow(OP_check), k, opts, mattype))
    expect_identical(out$warnings, character())
    res <- out$value
    expect_named(res, c("values", "vectors", "nconv", "niter"))
    expect_identical(res$nconv, length(res$values))
    expect_identical(res$nconv, as.integer(k))
    expect_true(is.integer(res$niter) && length(res$niter) == 1)
    found <- matched_eigenvalues(res$values, map(spectrum))
    expect_ordered(res$values, any(abs(Im(found)) > 1e-6))
    expect_wanted(key_of(which)(found), key_of(which)(spectrum), largest_first(which), k)
    if (isTRUE(opts$retvec)) {
        expect_eigenpairs(OP_check, res$values, res$vectors)
    } else {
        expect_null(res$vectors)
    }
    invisible(res)
}

test_that("regular mode finds the wanted eigenvalues for every which, codes 0 and 2", {
    skip_if_not_installed("Matrix")
    for (A in list(A_mixed, A_real, A_complex)) {
        spectrum <- eigen(A, only.values = TRUE)$values
        for (which in c("LM", "SM", "LR", "SR", "LI", "SI")) {
            for (retvec in c(TRUE, FALSE)) {
                opts <- opts_gen(which = which, retvec = retvec, ncv = 30L, maxitr = 5000L)
                check_run(A, 0L, 6L, opts, spectrum, which, A)
                check_run(as_mattype(A, 2L), 2L, 6L, opts, spectrum, which, A)
            }
        }
    }
})

test_that("vectors come back for a diagonal matrix, whatever ncv", {
    # The top ncv rows of the Arnoldi basis of a diagonal matrix carry only
    # the leading diagonal entries; the projected matrix must use every row.
    d <- c(1, 2, 4, 7, 11, 16, 22, 29, 37, 46)
    D <- diag(d)
    for (ncv in 4:10) {
        res <- call_entry("eigs_gen", D, 10L, 2L, opts_gen(ncv = ncv), 0L)
        expect_equal(res$values, c(46, 37), tolerance = 1e-10)
        expect_eigenpairs(D, res$values, res$vectors)
    }
    # A mixed spectrum seen through a permutation keeps its eigenpairs too.
    n <- nrow(A_mixed)
    p <- c(seq(2, n, by = 2), seq(1, n, by = 2))
    B <- A_mixed[p, p]
    res <- call_entry("eigs_gen", B, nrow(B), 5L, opts_gen(which = "LR"), 0L)
    expect_equal(res$values, c(45 + 10i, 45 - 10i, 40, 39, 38), tolerance = 1e-8)
    expect_eigenpairs(B, res$values, res$vectors)
})

test_that("values mixing reals and pairs are ordered wholly by modulus", {
    res <- call_entry("eigs_gen", A_mixed, nrow(A_mixed), 5L, opts_gen(), 0L)
    expect_equal(res$values, c(45 + 10i, 45 - 10i, -42, 40, 39), tolerance = 1e-8)
    res <- call_entry("eigs_gen", A_real, nrow(A_real), 3L, opts_gen(which = "LM"), 0L)
    expect_equal(res$values, c(25, 24.5, -30), tolerance = 1e-8)
    expect_true(is.double(res$vectors))
})

test_that("a real shift gives the eigenvalues of A nearest to it", {
    skip_if_not_installed("Matrix")
    spectrum <- eigen(A_mixed, only.values = TRUE)$values
    n <- nrow(A_mixed)
    for (sigma in c(10.3, -19)) {
        for (retvec in c(TRUE, FALSE)) {
            opts <- opts_gen(workmode = 3L, sigmar = sigma, retvec = retvec)
            for (A in list(A_mixed, as_mattype(A_mixed, 2L))) {
                res <- call_entry("eigs_gen", A, n, 5L, opts, if (is.matrix(A)) 0L else 2L)
                found <- matched_eigenvalues(res$values, spectrum)
                expect_wanted(Mod(found - sigma), Mod(spectrum - sigma), FALSE, 5L)
                expect_ordered(res$values, any(abs(Im(found)) > 1e-6))
                if (retvec) expect_eigenpairs(A_mixed, res$values, res$vectors)
            }
        }
    }
})

test_that("a complex shift gives the eigenvalues of Re((A - sigma I)^-1) untransformed", {
    skip_if_not_installed("Matrix")
    n <- nrow(A_mixed)
    for (sigma in c(0.4 + 0.35i, -19 + 31i)) {
        OP <- Re(solve(A_mixed - sigma * diag(n)))
        spectrum <- eigen(OP, only.values = TRUE)$values
        for (retvec in c(TRUE, FALSE)) {
            opts <- opts_gen(workmode = 3L, sigmar = Re(sigma), sigmai = Im(sigma),
                             retvec = retvec)
            check_run(A_mixed, 0L, 4L, opts, spectrum, "LM", OP)
            check_run(as_mattype(A_mixed, 2L), 2L, 4L, opts, spectrum, "LM", OP)
        }
    }
})

test_that("the shift is real below |sigmai| = 1e-16 and complex from it, NaN included", {
    d <- c(1, 2, 4, 7, 11, 16, 22, 29, 37, 46)
    D <- diag(d)
    run <- function(sigmai, retvec = TRUE) {
        opts <- opts_gen(ncv = 8L, workmode = 3L, sigmar = 3.5, sigmai = sigmai,
                         retvec = retvec)
        call_entry("eigs_gen", D, 10L, 2L, opts, 0L)$values
    }
    # Real path: eigenvalues of A nearest 3.5.
    expect_equal(run(9.9e-17), c(4, 2), tolerance = 1e-10)
    expect_equal(run(-9.9e-17, FALSE), c(4, 2), tolerance = 1e-10)
    # Complex path: eigenvalues of OP, 1 / (d - 3.5) when sigmai is tiny.
    expect_equal(run(1e-16), c(2, -2 / 3), tolerance = 1e-10)
    expect_equal(run(-1e-16, FALSE), c(2, -2 / 3), tolerance = 1e-10)
    # On a diagonal A: Re(1 / (d - sigma)) = (d - sigmar) / ((d - sigmar)^2 + sigmai^2).
    op_values <- (d - 3.5) / ((d - 3.5)^2 + 0.25)
    expect_equal(run(0.5), op_values[order(-abs(op_values))][1:2], tolerance = 1e-10)
    # A NaN sigmai has no meaning as a shift: refused before anything is factored.
    expect_error_exact(run(NaN), "sigmai must be finite in shift-and-invert mode, got NaN")
    expect_equal(run(0), c(4, 2), tolerance = 1e-10)
})

test_that("an R error raised inside ARPACK leaves the library usable", {
    # A shift on an eigenvalue makes every solve non-finite; LAPACK inside
    # ARPACK then refuses its arguments with an R error.
    D <- diag(as.numeric(1:10))
    for (i in 1:2) {
        e <- condition_of(call_entry("eigs_sym", D, 10L, 3L,
                                     opts_sym(ncv = 8L, workmode = 3L, sigma = 3), TRUE, 1L))
        expect_s3_class(e, "error")
        e <- condition_of(call_entry("eigs_gen", D, 10L, 3L,
                                     opts_gen(ncv = 8L, workmode = 3L, sigmar = 3), 0L))
        expect_s3_class(e, "error")
    }
    expect_equal(call_entry("eigs_sym", D, 10L, 2L, opts_sym(ncv = 8L), TRUE, 1L)$values,
                 c(10, 9), tolerance = 1e-10)
    expect_equal(call_entry("eigs_gen", D, 10L, 2L, opts_gen(ncv = 8L), 0L)$values,
                 c(10, 9), tolerance = 1e-10)
})

test_that("regular mode ignores the shift options", {
    n <- nrow(A_real)
    plain <- call_entry("eigs_gen", A_real, n, 4L, opts_gen(), 0L)
    shifted <- call_entry("eigs_gen", A_real, n, 4L,
                          opts_gen(sigmar = 3, sigmai = 2), 0L)
    expect_identical(shifted, plain)
})

test_that("the symmetric codes 1 and 3 run through the general driver", {
    skip_if_not_installed("Matrix")
    S <- sym_with_values(c(-9, seq(1, 30)))
    n <- nrow(S)
    opts <- opts_gen(which = "LM")
    res <- call_entry("eigs_gen", S, n, 4L, opts, 1L)
    expect_equal(res$values, c(30, 29, 28, 27), tolerance = 1e-8)
    expect_eigenpairs(S, res$values, res$vectors)
    # Code 3 reads the triangle its "uplo" slot names.
    dsy <- dsy_with_garbage(S, "U")
    res <- call_entry("eigs_gen", dsy, n, 4L, opts_gen(workmode = 3L, sigmar = -8.6), 3L)
    expect_equal(res$values, c(3, 2, 1, -9), tolerance = 1e-8)
})

test_that("fewer converged values than k: warnings, nconv and empty results", {
    n <- nrow(A_mixed)
    opts <- opts_gen(which = "SM", maxitr = 1L)
    out <- with_warnings(call_entry("eigs_gen", A_mixed, n, 4L, opts, 0L))
    expect_identical(out$warnings, c("ARPACK/dnaupd: maximum number of iterations taken",
                                     "no converged eigenvalues found"))
    expect_null(out$value$values)
    expect_null(out$value$vectors)
    expect_identical(out$value$nconv, 0)
    expect_true(is.integer(out$value$niter))

    out <- with_warnings(call_entry("eigs_gen", A_mixed, n, 4L,
                                    modifyList(opts, list(retvec = FALSE)), 0L))
    expect_identical(out$warnings, c("ARPACK/dnaupd: maximum number of iterations taken",
                                     "only 0 eigenvalues converged, less than k"))
    expect_identical(out$value$values, numeric(0))
    expect_null(out$value$vectors)
    expect_identical(out$value$nconv, 0L)
    expect_true(is.integer(out$value$niter))

    # Part of the wanted values converge: the ones that did come back.
    for (retvec in c(TRUE, FALSE)) {
        opts <- opts_gen(which = "LM", ncv = 12L, maxitr = 3L, retvec = retvec)
        out <- with_warnings(call_entry("eigs_gen", A_real, nrow(A_real), 8L, opts, 0L))
        nconv <- out$value$nconv
        expect_true(nconv > 0 && nconv < 8)
        expect_identical(out$warnings[2], sprintf(
            "only %d eigenvalues converged, less than k", nconv))
        matched_eigenvalues(out$value$values, eigen(A_real, only.values = TRUE)$values)
    }
})

test_that("wrong storage types fail with the dense view's messages", {
    skip_if_not_installed("Matrix")
    n <- 4L
    M <- diag(4)
    cases <- list(
        list(M > 0, "Wrong R type for mapped vector", "std::invalid_argument"),
        list(matrix(1:16, 4), "Wrong R type for mapped vector", "std::invalid_argument"),
        list(M + 0i, "Wrong R type for mapped vector", "std::invalid_argument"),
        list(matrix(as.raw(1:16), 4), "Wrong R type for mapped vector", "std::invalid_argument"),
        list(matrix("a", 4, 4), "not compatible with requested type", "Rcpp::not_compatible"),
        list(as.list(1:16), "not compatible with requested type", "Rcpp::not_compatible"),
        list(as_mattype(M + 1, 2L), "not compatible with requested type", "Rcpp::not_compatible"))
    for (case in cases)
        expect_error_exact(call_entry("eigs_gen", case[[1]], n, 2L, opts_gen(ncv = 3L), 0L),
                           case[[2]], case[[3]])
    expect_error_exact(call_entry("eigs_gen", M, n, 2L, opts_gen(ncv = 3L), 7L),
                       "unsupported matrix type")
    expect_error_exact(call_entry("eigs_gen", M, n, 1L, opts_gen(which = "BE", ncv = 3L), 0L),
                       "ARPACK/dnaupd: which must be one of 'LM', 'SM', 'LR', 'SR', 'LI', 'SI'")
})

test_that("data that do not fit n x n are refused before any product", {
    skip_if_not_installed("Matrix")
    # In a child: a read past the data would crash it rather than fail a test.
    code <- c(
        "report <- function(expr) {",
        "    e <- tryCatch({ expr; NULL }, error = function(e) e)",
        "    cat('[', class(e)[1], '] ', conditionMessage(e), '\\n', sep = '')",
        "}",
        "opts <- list(ncv = 5L, which = 'LM', workmode = 3L, sigmar = 0.5, sigmai = 0,",
        "             tol = 1e-10, maxitr = 100L, retvec = TRUE)",
        "call <- function(A, code) .Call('eigs_gen', A, 6L, 2L, opts, code, PACKAGE = 'Tolvane')",
        "report(call(diag(5), 0L))",
        "report(call(matrix(0, 4, 9), 0L))",
        "report(call(diag(7), 0L))",
        "report(call(as.numeric(diag(6)), 0L))",
        "report(call(numeric(0), 0L))",
        "dge <- methods::as(Matrix::Matrix(diag(6), sparse = FALSE), 'unpackedMatrix')",
        "short <- dge; short@x <- short@x[-1]",
        "report(call(short, 2L))",
        "int <- dge; attr(int, 'x') <- as.integer(dge@x)",
        "report(call(int, 2L))",
        "nox <- structure(list(), class = 'nothing')",
        "report(call(nox, 2L))",
        "cat('survived\\n')")
    res <- expect_child_ok(code, "survived")
    expect_match(res$output, "[Rcpp::exception] matrix holds 25 values, fewer than 6 x 6",
                 fixed = TRUE)
    expect_match(res$output, "[Rcpp::exception] matrix is 4 x 9, expected 6 x 6", fixed = TRUE)
    expect_match(res$output, "[Rcpp::exception] matrix is 7 x 7, expected 6 x 6", fixed = TRUE)
    expect_match(res$output, "[Rcpp::exception] matrix is 36 x 1, expected 6 x 6", fixed = TRUE)
    expect_match(res$output, "[Rcpp::exception] matrix holds 0 values, fewer than 6 x 6",
                 fixed = TRUE)
    expect_match(res$output, "[Rcpp::exception] matrix holds 35 values, fewer than 6 x 6",
                 fixed = TRUE)
    expect_match(res$output, "[Rcpp::exception] matrix data must be of type double",
                 fixed = TRUE)
    expect_match(res$output, "[Rcpp::no_such_slot] no such slot", fixed = TRUE)
})

test_that("a dgeMatrix whose Dim slot is not n x n is refused", {
    skip_if_not_installed("Matrix")
    dge <- as_mattype(A_real, 2L)
    dge_wrong_dim <- dge
    dge_wrong_dim@Dim <- c(1L, 1L)
    n <- nrow(A_real)
    expect_error_exact(call_entry("eigs_gen", dge_wrong_dim, n, 3L, opts_gen(which = "LR"), 2L),
                       sprintf("matrix is 1 x 1, expected %d x %d", n, n))
})

test_that("sizes beyond 32 bits are refused before allocation", {
    M <- diag(4)
    expect_error_exact(call_entry("eigs_gen", M, 4L, 2L, opts_gen(ncv = -1L), 0L),
                       "ncv must not be negative (got -1)")
    expect_error_exact(call_entry("eigs_gen", M, 4L, 2L, opts_gen(ncv = 30000L), 0L),
                       "3 * ncv^2 + 6 * ncv = 2700180000 elements exceeds the limit of 2^31 - 1")
    expect_error_exact(call_entry("eigs_gen", M, 4L, 2L, opts_gen(ncv = .Machine$integer.max),
                                  0L),
                       paste("ncv * (ncv + 2) = 4611686018427387903 elements exceeds the",
                             "limit of 2^31 - 1"))
})

test_that("the caller's matrix is bit for bit unchanged", {
    skip_if_not_installed("Matrix")
    n <- nrow(A_mixed)
    dge <- as_mattype(A_mixed, 2L)
    before <- list(serialize(A_mixed, NULL), serialize(dge, NULL))
    settings <- list(list(), list(workmode = 3L, sigmar = 10.3),
                     list(workmode = 3L, sigmar = 0.4, sigmai = 0.35),
                     list(workmode = 3L, sigmar = 1, sigmai = 1, retvec = FALSE))
    for (s in settings) {
        opts <- do.call(opts_gen, s)
        condition_of(call_entry("eigs_gen", A_mixed, n, 3L, opts, 0L))
        condition_of(call_entry("eigs_gen", dge, n, 3L, opts, 2L))
    }
    expect_identical(list(serialize(A_mixed, NULL), serialize(dge, NULL)), before)
})
