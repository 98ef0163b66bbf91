# eigs_sym on dense symmetric matrices (codes 1 and 3) and the entry-point frame.

eig_vals <- c(seq(10, 6, length.out = 5), seq(3.05, -2.95, length.out = 30), -7.5, -8.5, -9.5)
A <- sym_with_values(eig_vals)
n <- nrow(A)
full <- eigen(A, symmetric = TRUE)$values

# Only the stored triangle may be read: the other one holds unrelated numbers.
lower_only <- triangle_only(A, "L")
upper_only <- triangle_only(A, "U")

# The eigenvalues each selection rule asks for, largest first.
wanted <- function(which, k) {
    picked <- switch(which,
        LM = full[order(-abs(full))][1:k],
        SM = full[order(abs(full))][1:k],
        LA = full[1:k],
        SA = rev(full)[1:k],
        BE = { lo <- rev(full)[seq_len(k %/% 2)]; hi <- full[seq_len(k - k %/% 2)]; c(hi, lo) })
    sort(picked, decreasing = TRUE)
}

expect_eigen_result <- function(r, expected, matrix, retvec) {
    expect_identical(names(r), c("values", "vectors", "nconv", "niter"))
    expect_type(r$values, "double")
    expect_null(attributes(r$values))
    expect_identical(r$nconv, length(expected))
    expect_type(r$niter, "integer")
    expect_lt(rel_err(r$values, expected), 1e-8)
    if (retvec) {
        expect_eigenpairs(matrix, r$values, r$vectors)
    } else {
        expect_null(r$vectors)
    }
}

test_that("values agree with eigen() for every selection rule, codes 1 and 3, both triangles", {
    skip_if_not_installed("Matrix")
    dsy_lower <- dsy_with_garbage(A, "L")
    dsy_upper <- dsy_with_garbage(A, "U")
    objects <- list(list(lower_only, TRUE, 1L), list(upper_only, FALSE, 1L),
                    list(dsy_lower, TRUE, 3L), list(dsy_upper, FALSE, 3L))
    for (which in c("LM", "SM", "LA", "SA", "BE")) for (obj in objects) for (retvec in c(TRUE, FALSE)) {
        k <- 4L
        r <- call_entry("eigs_sym", obj[[1]], n, k, opts_sym(which = which, retvec = retvec),
                        obj[[2]], obj[[3]])
        expect_eigen_result(r, wanted(which, k), A, retvec)
    }
})

test_that("shift-and-invert returns the eigenvalues of A nearest sigma, A left untouched", {
    skip_if_not_installed("Matrix")
    for (sigma in c(0.05, 6.9, -7.4)) for (retvec in c(TRUE, FALSE)) {
        before <- lower_only
        r <- call_entry("eigs_sym", lower_only, n, 3L,
                        opts_sym(workmode = 3L, sigma = sigma, retvec = retvec), TRUE, 1L)
        expect_identical(lower_only, before)
        expected <- sort(full[order(abs(full - sigma))][1:3], decreasing = TRUE)
        expect_eigen_result(r, expected, A, retvec)
    }
    dsy <- dsy_with_garbage(A, "U")
    before <- dsy
    r <- call_entry("eigs_sym", dsy, n, 2L, opts_sym(workmode = 3L, sigma = 2.9), FALSE, 3L)
    expect_identical(dsy, before)
    expect_eigen_result(r, sort(full[order(abs(full - 2.9))][1:2], decreasing = TRUE), A, TRUE)
})

test_that("results are ordered by signed value whatever the selection rule", {
    B <- sym_with_values(c(-7, 3, 5, 1, 0.5, 0.2), seed = 2)
    r <- call_entry("eigs_sym", B, 6L, 3L, opts_sym(ncv = 5L), TRUE, 1L)
    expect_lt(rel_err(r$values, c(5, 3, -7)), 1e-10)
    B <- sym_with_values(1:4, seed = 3)
    r <- call_entry("eigs_sym", B, 4L, 2L, opts_sym(ncv = 3L, which = "SA"), TRUE, 1L)
    expect_lt(rel_err(r$values, c(2, 1)), 1e-10)
    r <- call_entry("eigs_sym", B, 4L, 2L, opts_sym(ncv = 3L, workmode = 3L, sigma = 2.6),
                    TRUE, 1L)
    expect_lt(rel_err(r$values, c(3, 2)), 1e-10)
})

test_that("code 3 takes its triangle from the object's uplo slot, whatever lower says", {
    skip_if_not_installed("Matrix")
    for (lower in c(TRUE, FALSE)) {
        dsy <- dsy_with_garbage(A, "L")
        r <- call_entry("eigs_sym", dsy, n, 3L, opts_sym(which = "LA", retvec = FALSE), lower, 3L)
        expect_lt(rel_err(r$values, full[1:3]), 1e-8)
        dsy <- dsy_with_garbage(A, "U")
        r <- call_entry("eigs_sym", dsy, n, 3L, opts_sym(which = "LA", retvec = FALSE), lower, 3L)
        expect_lt(rel_err(r$values, full[1:3]), 1e-8)
    }
})

test_that("partial and failed convergence give the exact warnings and list shapes", {
    set.seed(3)
    Q <- qr.Q(qr(matrix(rnorm(200 * 200), 200)))
    B <- Q %*% diag(c(100, 50, 10, 9.99, 9.98, 9.97, 9.96, 9.95,
                      seq(1, 0.1, length.out = 192))) %*% t(Q)
    B <- (B + t(B)) / 2
    out <- with_warnings(call_entry("eigs_sym", B, 200L, 4L,
                                    opts_sym(ncv = 12L, which = "LA", tol = 1e-12, maxitr = 1L),
                                    TRUE, 1L))
    r <- out$value
    expect_true(r$nconv > 0 && r$nconv < 4)
    expect_identical(out$warnings,
                     c("ARPACK/dsaupd: maximum number of iterations taken",
                       sprintf("only %d eigenvalues converged, less than k", r$nconv)))
    expect_length(r$values, r$nconv)
    expect_identical(dim(r$vectors), c(200L, r$nconv))
    expect_identical(r$values, sort(r$values, decreasing = TRUE))

    out <- with_warnings(call_entry("eigs_sym", A, n, 4L, opts_sym(maxitr = 1L, ncv = 5L,
                                                                    which = "SM"), TRUE, 1L))
    expect_identical(out$warnings, c("ARPACK/dsaupd: maximum number of iterations taken",
                                     "no converged eigenvalues found"))
    expect_identical(out$value[c("values", "vectors", "nconv")],
                     list(values = NULL, vectors = NULL, nconv = 0L))
    expect_type(out$value$niter, "integer")
})

test_that("ARPACK status errors are exact", {
    cases <- list(
        list(opts_sym(which = "LR"), 3L,
             "ARPACK/dsaupd: which must be one of 'LM', 'SM', 'LA', 'SA', 'BE'"),
        list(opts_sym(which = "BE"), 1L, "ARPACK/dsaupd: error code -13"),
        list(opts_sym(workmode = 6L), 3L,
             "workmode must be 1 (regular) or 3 (shift-and-invert), got 6"),
        list(opts_sym(ncv = 3L), 3L, "ARPACK/dsaupd: k < ncv <= n must be satisfied"),
        list(opts_sym(maxitr = 0L), 3L, "ARPACK/dsaupd: maxitr must be positive"),
        list(opts_sym(), 0L, "ARPACK/dsaupd: k must be positive"))
    for (case in cases)
        expect_error_exact(call_entry("eigs_sym", A, n, case[[2]], case[[1]], TRUE, 1L), case[[3]])
    expect_error_exact(call_entry("eigs_sym", matrix(0, 0, 0), 0L, 1L, opts_sym(), TRUE, 1L),
                       "ARPACK/dsaupd: n must be positive")
    # A zero matrix maps the start vector to zero; the run starts from the
    # vector itself and finds zero eigenvalues with orthonormal vectors.
    r <- call_entry("eigs_sym", matrix(0, 10, 10), 10L, 2L, opts_sym(ncv = 5L), TRUE, 1L)
    expect_identical(r$values, c(0, 0))
    expect_orthonormal(r$vectors, "zero matrix", tol = 1e-12)
    # "SAX" acts as "SA"; unknown or lower-case rules are refused, never run as "LM".
    r <- call_entry("eigs_sym", A, n, 2L, opts_sym(which = "SAX", retvec = FALSE), TRUE, 1L)
    expect_lt(rel_err(r$values, wanted("SA", 2)), 1e-8)
    for (which in c("sm", "BA", "S", ""))
        expect_error_exact(call_entry("eigs_sym", A, n, 2L, opts_sym(which = which), TRUE, 1L),
                           "ARPACK/dsaupd: which must be one of 'LM', 'SM', 'LA', 'SA', 'BE'")
})

test_that("the frame converts arguments and options with the exact messages", {
    run <- function(params = opts_sym(), n_ = n, k_ = 2L, lower = TRUE, mattype = 1L)
        call_entry("eigs_sym", A, n_, k_, params, lower, mattype)
    nc <- "Rcpp::not_compatible"
    cases <- list(
        list(quote(run(NULL)), "index out of bounds", "Rcpp::index_out_of_bounds"),
        list(quote(run(unname(opts_sym()))), "index out of bounds", "Rcpp::index_out_of_bounds"),
        list(quote(run(opts_sym()[-7])), "index out of bounds", "Rcpp::index_out_of_bounds"),
        list(quote(run(opts_sym()[-5], mattype = 9L)), "index out of bounds",
             "Rcpp::index_out_of_bounds"),
        list(quote(run(opts_sym(which = factor("LM")))), "expecting a string", nc),
        list(quote(run(opts_sym(which = c("LM", "SA")))), "expecting a single value", nc),
        list(quote(run(opts_sym(ncv = "20"))), "not compatible with requested type", nc),
        list(quote(run(opts_sym(ncv = c(20, 30)))), "expecting a single value", nc),
        list(quote(run(modifyList(opts_sym(), list(ncv = NULL)))), "index out of bounds",
             "Rcpp::index_out_of_bounds"),
        list(quote(run(c(list(ncv = NULL), opts_sym()))), "expecting a single value", nc),
        list(quote(run(opts_sym(tol = list(1)))), "not compatible with requested type", nc),
        list(quote(run(n_ = "a")), "not compatible with requested type", nc),
        list(quote(run(k_ = integer())), "expecting a single value", nc),
        list(quote(run(lower = NULL)), "expecting a single value", nc),
        list(quote(run(structure(1, class = "tolvane_failing"))),
             "could not convert using R function : as.list", nc),
        list(quote(run(mattype = 7L)), "unsupported matrix type", "Rcpp::exception"),
        list(quote(run(mattype = -1L)), "unsupported matrix type", "Rcpp::exception"))
    # as.list looks methods up from the global environment.
    assign("as.list.tolvane_failing", function(x, ...) stop("no list here"), envir = globalenv())
    assign("as.list.tolvane_warning", function(x, ...) {
        warning("50% done, %s %d")
        opts_sym(retvec = FALSE)
    }, envir = globalenv())
    on.exit(rm(list = c("as.list.tolvane_failing", "as.list.tolvane_warning"), envir = globalenv()))
    for (case in cases) expect_error_exact(eval(case[[1]]), case[[2]], case[[3]])

    good <- run(opts_sym(retvec = FALSE))$values
    env <- list2env(opts_sym(retvec = FALSE))
    expect_identical(run(env)$values, good)
    expect_identical(run(as.pairlist(opts_sym(retvec = FALSE)))$values, good)
    out <- with_warnings(run(structure(1, class = "tolvane_warning")))
    expect_identical(out$warnings, "50% done, %s %d")
    expect_identical(out$value$values, good)
    expect_identical(run(c(list(ncv = 20.7), opts_sym(retvec = FALSE)))$values, good)
    expect_identical(run(opts_sym(retvec = FALSE, ncv = as.raw(20)))$values, good)
    expect_identical(run(opts_sym(retvec = FALSE), n_ = as.numeric(n), k_ = 2.9)$values, good)
})

test_that("bad dense input is refused before anything is read", {
    skip_if_not_installed("Matrix")
    cases <- list(
        'A <- matrix(1:9, 3); .Call("eigs_sym", A, 3L, 1L, opts, TRUE, 1L, PACKAGE = "Tolvane")',
        'A <- diag(3); .Call("eigs_sym", A, 4L, 1L, opts, TRUE, 1L, PACKAGE = "Tolvane")',
        'A <- diag(3); .Call("eigs_sym", A, 2L, 1L, opts, TRUE, 1L, PACKAGE = "Tolvane")',
        'A <- as.vector(diag(3)); .Call("eigs_sym", A, 4L, 1L, opts, TRUE, 1L, PACKAGE = "Tolvane")',
        'A <- diag(3); .Call("eigs_sym", A, -3L, 1L, opts, TRUE, 1L, PACKAGE = "Tolvane")',
        'A <- diag(3); .Call("eigs_sym", A, 3L, -1L, opts, TRUE, 1L, PACKAGE = "Tolvane")',
        'A <- diag(3); opts$ncv <- -2L; .Call("eigs_sym", A, 3L, 1L, opts, TRUE, 1L, PACKAGE = "Tolvane")',
        'A <- diag(10); opts$ncv <- 300000000L; .Call("eigs_sym", A, 10L, 1L, opts, TRUE, 1L, PACKAGE = "Tolvane")',
        'A <- diag(10); opts$ncv <- 50000L; .Call("eigs_sym", A, 10L, 1L, opts, TRUE, 1L, PACKAGE = "Tolvane")',
        'A <- new("dsyMatrix", x = c(1, 0, 0), Dim = c(2L, 2L)); .Call("eigs_sym", A, 2L, 1L, opts, TRUE, 3L, PACKAGE = "Tolvane")',
        'A <- diag(3); .Call("eigs_sym", A, 3L, 1L, opts, TRUE, 3L, PACKAGE = "Tolvane")')
    prelude <- c('suppressPackageStartupMessages(library(Matrix))',
                 'opts <- list(ncv = 3L, which = "LM", workmode = 1L, sigma = 0, tol = 0, maxitr = 100L, retvec = TRUE)')
    for (code in cases) {
        res <- run_child(c(prelude, sprintf('e <- tryCatch({%s}, error = function(e) e)', code),
                           'stopifnot(inherits(e, "error")); cat("refused:", conditionMessage(e), "\\n")'))
        expect_identical(res$status, 0L, info = paste(code, res$output))
        expect_match(res$output, "refused:", fixed = TRUE, info = code)
    }
})

test_that("failing calls release the operator, the driver and the option list", {
    skip_if(nzchar(Sys.getenv("ASAN_OPTIONS")), "AddressSanitizer keeps freed memory in quarantine")
    res <- run_child(c(
        'rss <- function() as.numeric(sub("kB", "", grep("^VmRSS", readLines("/proc/self/status"), value = TRUE)[1] |> sub(pattern = "VmRSS:", replacement = "")))',
        'set.seed(1); A <- crossprod(matrix(rnorm(300 * 300), 300))',
        'bad <- list(ncv = 3L, which = "LM", workmode = 3L, sigma = 1, tol = 0, maxitr = 100L, retvec = TRUE)',
        'fail <- function() tryCatch(.Call("eigs_sym", A, 300L, 5L, bad, TRUE, 1L, PACKAGE = "Tolvane"), error = function(e) NULL)',
        'for (i in 1:20) fail(); invisible(gc()); r0 <- rss(); c0 <- gc()[1, 1]',
        'for (i in 1:300) fail(); invisible(gc()); r1 <- rss(); c1 <- gc()[1, 1]',
        'cat(sprintf("growth %.0f kB %.0f cells\\n", r1 - r0, c1 - c0))',
        'stopifnot(r1 - r0 < 20000, c1 - c0 < 1000)'))
    expect_identical(res$status, 0L, info = res$output)
})

test_that("a warning turned into an error unwinds cleanly and the next solve runs", {
    old <- options(warn = 2)
    e <- condition_of(call_entry("eigs_sym", A, n, 3L, opts_sym(ncv = 5L, maxitr = 1L), TRUE, 1L))
    options(old)
    expect_match(conditionMessage(e), "ARPACK/dsaupd: maximum number of iterations taken",
                 fixed = TRUE)
    r <- call_entry("eigs_sym", A, n, 3L, opts_sym(retvec = FALSE), TRUE, 1L)
    expect_lt(rel_err(r$values, wanted("LM", 3)), 1e-8)
})
