# Shows that two builds give identical results on ordinary problems: runs one
# table of calls (small problems of order at most 10000 for each entry point,
# every operator code, both modes, with and without vectors; full rank, unit
# scale, k never between the two members of a conjugate pair) in each of two
# libraries, each in its own R process, and compares every result, warning
# and error with identical().
#
#   Rscript bench/identical_results.R LIB_BEFORE LIB_AFTER
#   Rscript bench/identical_results.R --tolerance TOL LIB_BEFORE LIB_AFTER
#
# With --tolerance, for a change that moves the last digits of every result
# (a different start vector, say), the builds agree when every error and
# warning is identical, "nconv" is identical, the values (singular values)
# agree to TOL relative to the largest (each with its nearest counterpart), and the vectors of the second build
# are eigenvectors (singular vectors) with residuals |A v - lambda v| at most
# 1e-8 |lambda_max|, or 10 times those of the first build when its are larger
# (a loose "tol"); each case's "niter" of both builds is printed.
#
# Prints one line per case that differs and a closing count; exits with
# status 1 when any differs. (With --run LIB FILE it runs the table in LIB
# and saves it to FILE, which is what each child does.)
args <- commandArgs(trailingOnly = TRUE)

if (length(args) == 3 && args[[1]] == "--run") {
    suppressPackageStartupMessages({
        library(Tolvane, lib.loc = args[[2]])
        library(Matrix)
    })
    # Each call leaves behind the products with the matrix it was given, for
    # the residuals of its result.
    last_product <- NULL
    call_entry <- function(name, ...) {
        a <- list(...)
        last_product <<- product_of(name, a)
        .Call(name, ..., PACKAGE = "Tolvane")
    }
    product_of <- function(name, a) {
        A <- a[[1]]
        mattype <- a[[length(a)]]
        times <- function(M, x) {
            if (is.complex(x)) return(times(M, Re(x)) + 1i * times(M, Im(x)))
            if (is.function(M)) return(as.vector(M(x, if (name == "eigs_fun") a[[2]])))
            as.vector(M %*% x)
        }
        # With a complex shift the values are those of OP, not of A: each
        # vector is then measured against its Rayleigh quotient.
        params <- if (name == "eigs_gen") a[[4]]
        list(A = function(x) times(A, x),
             At = function(x) if (is.function(A)) times(A, x) else times(t(A), x),
             rayleigh = !is.null(params) && params$workmode == 3 && params$sigmai != 0)
    }
    opts_sym <- function(...) modifyList(list(ncv = 20L, which = "LM", workmode = 1L, sigma = 0,
                                              tol = 1e-10, maxitr = 1000L, retvec = TRUE),
                                         list(...))
    opts_gen <- function(...) modifyList(list(ncv = 20L, which = "LM", workmode = 1L, sigmar = 0,
                                              sigmai = 0, tol = 1e-10, maxitr = 1000L,
                                              retvec = TRUE), list(...))
    opts_svd <- function(...) modifyList(list(ncv = 20L, tol = 1e-10, maxitr = 1000L), list(...))
    dge <- function(A) new("dgeMatrix", x = as.vector(A), Dim = dim(A))
    dsy <- function(A, uplo = "L") new("dsyMatrix", x = as.vector(A), Dim = dim(A), uplo = uplo)
    dgc <- function(A) as(as(Matrix(A, sparse = TRUE), "generalMatrix"), "CsparseMatrix")
    dgr <- function(A) as(dgc(A), "RsparseMatrix")

    set.seed(20261)
    n <- 120L
    Q <- qr.Q(qr(matrix(rnorm(n * n), n)))
    S <- Q %*% (c(seq(50, 31), rnorm(n - 20)) * t(Q))
    S <- (S + t(S)) / 2
    G <- matrix(rnorm(n * n), n) / sqrt(n) + diag(c(8, 7, 6, 5.5, rep(0, n - 4)))
    sparse_S <- rsparsematrix(2000L, 2000L, density = 0.002, symmetric = TRUE)
    sparse_S <- as(as(sparse_S, "generalMatrix"), "CsparseMatrix") +
        Diagonal(2000L, x = 1:2000 / 100)
    sparse_G <- rsparsematrix(1500L, 1500L, density = 0.004) + Diagonal(1500L, x = 1:1500 / 100)
    big_S <- rsparsematrix(10000L, 10000L, density = 2e-4, symmetric = TRUE)
    big_S <- as(as(big_S, "generalMatrix"), "CsparseMatrix")
    tall <- matrix(rnorm(300 * 40), 300)
    wide <- t(tall[1:200, ])
    sparse_tall <- rsparsematrix(800L, 150L, density = 0.03)
    fun_S <- function(x, args) as.vector(S %*% x)
    fun_G <- function(x, args) as.vector(args %*% x)

    cases <- list(
        # eigs_sym
        sym_lm = function() call_entry("eigs_sym", S, n, 5L, opts_sym(), TRUE, 1L),
        sym_upper = function() call_entry("eigs_sym", S, n, 5L, opts_sym(which = "LA"), FALSE, 1L),
        sym_sa_values = function() call_entry("eigs_sym", S, n, 4L,
                                              opts_sym(which = "SA", retvec = FALSE), TRUE, 1L),
        sym_be = function() call_entry("eigs_sym", S, n, 6L, opts_sym(which = "BE"), TRUE, 1L),
        sym_dge = function() call_entry("eigs_sym", dge(S), n, 4L, opts_sym(), TRUE, 2L),
        sym_dsy = function() call_entry("eigs_sym", dsy(S), n, 4L, opts_sym(which = "SA"),
                                        TRUE, 3L),
        sym_dgc = function() call_entry("eigs_sym", sparse_S, 2000L, 6L, opts_sym(), TRUE, 4L),
        sym_dgr = function() call_entry("eigs_sym", as(sparse_S, "RsparseMatrix"), 2000L, 6L,
                                        opts_sym(which = "LA"), TRUE, 5L),
        sym_fun = function() call_entry("eigs_sym", fun_S, n, 4L, opts_sym(), TRUE, 6L),
        sym_shift_dense = function() call_entry("eigs_sym", S, n, 4L,
                                                opts_sym(workmode = 3L, sigma = 10.3), TRUE, 1L),
        sym_shift_dsy = function() call_entry("eigs_sym", dsy(S, "L"), n, 4L,
                                              opts_sym(workmode = 3L, sigma = -0.7,
                                                       retvec = FALSE), TRUE, 3L),
        sym_shift_dgc = function() call_entry("eigs_sym", sparse_S, 2000L, 5L,
                                              opts_sym(workmode = 3L, sigma = 5.005), TRUE, 4L),
        sym_shift_dgr = function() call_entry("eigs_sym", as(sparse_S, "RsparseMatrix"), 2000L,
                                              5L, opts_sym(workmode = 3L, sigma = 12.34), TRUE,
                                              5L),
        sym_n10000 = function() call_entry("eigs_sym", big_S, 10000L, 4L, opts_sym(), TRUE, 4L),
        sym_maxitr = function() call_entry("eigs_sym", S, n, 6L, opts_sym(maxitr = 2L), TRUE, 1L),
        # eigs_gen
        gen_lm = function() call_entry("eigs_gen", G, n, 5L, opts_gen(), 0L),
        gen_lm_values = function() call_entry("eigs_gen", G, n, 7L, opts_gen(retvec = FALSE), 0L),
        gen_lr = function() call_entry("eigs_gen", G, n, 4L, opts_gen(which = "LR"), 0L),
        gen_dge = function() call_entry("eigs_gen", dge(G), n, 5L, opts_gen(which = "LM"), 2L),
        gen_sym_code = function() call_entry("eigs_gen", S, n, 4L, opts_gen(), 1L),
        gen_dsy = function() call_entry("eigs_gen", dsy(S), n, 3L, opts_gen(retvec = FALSE), 3L),
        gen_dgc = function() call_entry("eigs_gen", sparse_G, 1500L, 6L, opts_gen(), 4L),
        gen_dgr = function() call_entry("eigs_gen", as(sparse_G, "RsparseMatrix"), 1500L, 6L,
                                        opts_gen(which = "LR", retvec = FALSE), 5L),
        gen_shift_dense = function() call_entry("eigs_gen", G, n, 4L,
                                                opts_gen(workmode = 3L, sigmar = 3.3), 0L),
        gen_shift_values = function() call_entry("eigs_gen", G, n, 4L,
                                                 opts_gen(workmode = 3L, sigmar = -1.2,
                                                          retvec = FALSE), 0L),
        gen_complex_shift = function() call_entry("eigs_gen", G, n, 4L,
                                                  opts_gen(workmode = 3L, sigmar = 0.4,
                                                           sigmai = 0.3), 0L),
        gen_shift_dgc = function() call_entry("eigs_gen", sparse_G, 1500L, 5L,
                                              opts_gen(workmode = 3L, sigmar = 7.777), 4L),
        gen_shift_dgr = function() call_entry("eigs_gen", as(sparse_G, "RsparseMatrix"), 1500L,
                                              5L, opts_gen(workmode = 3L, sigmar = 2.2,
                                                           retvec = FALSE), 5L),
        # eigs_fun
        fun_lm = function() call_entry("eigs_fun", fun_G, G, n, 5L, opts_gen(), 6L),
        fun_values = function() call_entry("eigs_fun", fun_G, G, n, 4L,
                                           opts_gen(which = "LR", retvec = FALSE), 6L),
        fun_sym = function() call_entry("eigs_fun", fun_S, NULL, n, 4L, opts_gen(), 6L),
        fun_sparse = function() call_entry("eigs_fun", function(x, A) as.vector(A %*% x),
                                           sparse_G, 1500L, 4L, opts_gen(), 6L),
        fun_sm = function() call_entry("eigs_fun", fun_G, G, n, 3L, opts_gen(which = "SM"), 6L),
        fun_sr = function() call_entry("eigs_fun", fun_G, G, n, 4L, opts_gen(which = "SR"), 6L),
        fun_li = function() call_entry("eigs_fun", fun_G, G, n, 4L, opts_gen(which = "LI"), 6L),
        fun_ncv = function() call_entry("eigs_fun", fun_G, G, n, 5L, opts_gen(ncv = 12L), 6L),
        fun_tol = function() call_entry("eigs_fun", fun_G, G, n, 5L, opts_gen(tol = 1e-6), 6L),
        fun_workmode_ignored = function() call_entry("eigs_fun", fun_G, G, n, 5L,
                                                     opts_gen(workmode = 3L), 6L),
        fun_sym_values = function() call_entry("eigs_fun", fun_S, NULL, n, 6L,
                                               opts_gen(which = "LR", retvec = FALSE), 6L),
        fun_maxitr = function() call_entry("eigs_fun", fun_G, G, n, 5L, opts_gen(maxitr = 3L), 6L),
        # svds_sym
        svd_sym = function() call_entry("svds_sym", S, n, 5L, 5L, 5L, opts_svd(), 1L),
        svd_sym_values = function() call_entry("svds_sym", S, n, 5L, 0L, 0L, opts_svd(), 1L),
        svd_sym_dsy = function() call_entry("svds_sym", dsy(S), n, 4L, 2L, 4L, opts_svd(), 3L),
        svd_sym_dgc = function() call_entry("svds_sym", sparse_S, 2000L, 4L, 4L, 1L, opts_svd(),
                                            4L),
        svd_sym_fun = function() call_entry("svds_sym", fun_S, n, 3L, 3L, 3L, opts_svd(), 6L),
        svd_sym_dge = function() call_entry("svds_sym", dge(S), n, 4L, 4L, 4L, opts_svd(), 2L),
        svd_sym_upper = function() call_entry("svds_sym", dsy(S, "U"), n, 4L, 1L, 3L, opts_svd(),
                                              3L),
        svd_sym_dense = function() call_entry("svds_sym", S, n, 6L, 6L, 6L, opts_svd(ncv = 14L),
                                              0L),
        svd_sym_dgr = function() call_entry("svds_sym", as(sparse_S, "RsparseMatrix"), 2000L, 5L,
                                            5L, 5L, opts_svd(), 5L),
        svd_sym_nv_only = function() call_entry("svds_sym", S, n, 4L, 0L, 4L, opts_svd(), 1L),
        svd_sym_k1 = function() call_entry("svds_sym", S, n, 1L, 1L, 1L, opts_svd(ncv = 6L), 1L),
        svd_sym_maxitr = function() call_entry("svds_sym", S, n, 6L, 6L, 6L, opts_svd(maxitr = 2L),
                                               1L),
        # svds_gen
        svd_tall = function() call_entry("svds_gen", tall, 300L, 40L, 5L, 5L, 5L,
                                         opts_svd(ncv = 15L), 0L),
        svd_wide = function() call_entry("svds_gen", wide, 40L, 200L, 5L, 3L, 5L,
                                         opts_svd(ncv = 15L), 0L),
        svd_square = function() call_entry("svds_gen", G, n, n, 4L, 4L, 4L, opts_svd(), 0L),
        svd_dge = function() call_entry("svds_gen", dge(tall), 300L, 40L, 4L, 0L, 4L,
                                        opts_svd(ncv = 12L), 2L),
        svd_dgc = function() call_entry("svds_gen", sparse_tall, 800L, 150L, 6L, 6L, 6L,
                                        opts_svd(), 4L),
        svd_dgr = function() call_entry("svds_gen", as(t(sparse_tall), "RsparseMatrix"), 150L,
                                        800L, 6L, 6L, 6L, opts_svd(), 5L),
        svd_values = function() call_entry("svds_gen", tall, 300L, 40L, 8L, 0L, 0L,
                                           opts_svd(ncv = 20L), 0L),
        svd_tall_u_only = function() call_entry("svds_gen", tall, 300L, 40L, 4L, 4L, 0L,
                                                opts_svd(ncv = 12L), 0L),
        svd_wide_dgc = function() call_entry("svds_gen", dgc(wide), 40L, 200L, 5L, 5L, 5L,
                                             opts_svd(ncv = 15L), 4L),
        svd_square_dgc = function() call_entry("svds_gen", sparse_G, 1500L, 1500L, 4L, 4L, 4L,
                                               opts_svd(), 4L),
        svd_maxitr = function() call_entry("svds_gen", tall, 300L, 40L, 6L, 6L, 6L,
                                           opts_svd(ncv = 14L, maxitr = 2L), 0L),
        svd_fun_refused = function() call_entry("svds_gen", fun_S, n, n, 3L, 1L, 1L, opts_svd(),
                                                6L))

    # The largest residual of the result's eigenpairs or singular triplets,
    # relative to the largest value; NA when it holds no vectors.
    residual <- function(res, product) {
        if (!is.list(res) || !is.null(res$error)) return(NA_real_)
        column_norms <- function(X) sqrt(colSums(Mod(X)^2))
        if (!is.null(res$d)) {
            k <- min(NCOL(res$u), NCOL(res$v))
            if (is.null(res$u) || is.null(res$v) || k < 1) return(NA_real_)
            r <- sapply(seq_len(k), function(j) {
                max(sqrt(sum((product$A(res$v[, j]) - res$d[j] * res$u[, j])^2)),
                    sqrt(sum((product$At(res$u[, j]) - res$d[j] * res$v[, j])^2)))
            })
            return(max(r) / res$d[1])
        }
        if (is.null(res$vectors)) return(NA_real_)
        r <- sapply(seq_along(res$values), function(j) {
            v <- res$vectors[, j]
            Av <- product$A(v)
            lambda <- if (product$rayleigh) sum(Conj(v) * Av) / sum(Mod(v)^2) else res$values[j]
            c(sqrt(sum(Mod(Av - lambda * v)^2)) / sqrt(sum(Mod(v)^2)), Mod(lambda))
        })
        max(r[1, ]) / max(r[2, ])
    }

    # Each case's value or error, with the warnings it raised and the
    # residual of its vectors.
    run_case <- function(f) {
        warnings <- character()
        value <- withCallingHandlers(
            tryCatch(f(), error = function(e) list(error = conditionMessage(e),
                                                   class = class(e))),
            warning = function(w) {
                warnings <<- c(warnings, conditionMessage(w))
                invokeRestart("muffleWarning")
            })
        list(value = value, warnings = warnings, residual = residual(value, last_product))
    }
    saveRDS(lapply(cases, run_case), args[[3]])
    quit(status = 0)
}

tolerance <- NULL
if (length(args) == 4 && args[[1]] == "--tolerance") {
    tolerance <- as.numeric(args[[2]])
    args <- args[3:4]
}
if (length(args) != 2 || identical(tolerance, NA_real_))
    stop("usage: Rscript bench/identical_results.R [--tolerance TOL] LIB_BEFORE LIB_AFTER")
files <- c(tempfile(fileext = ".rds"), tempfile(fileext = ".rds"))
script <- sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE))
for (i in 1:2) {
    status <- system2(file.path(R.home("bin"), "Rscript"),
                      c("--vanilla", script, "--run", args[[i]], files[[i]]))
    if (status != 0) stop("the run in ", args[[i]], " failed")
}
before <- readRDS(files[[1]])
after <- readRDS(files[[2]])
stopifnot(identical(names(before), names(after)))

# Why two runs of a case disagree within the tolerance, or "" when they agree.
disagreement <- function(a, b) {
    va <- a$value
    vb <- b$value
    if (!identical(a$warnings, b$warnings)) return("warnings")
    if (!is.null(va$error) || !is.null(vb$error))
        return(if (identical(va, vb)) "" else "errors")
    if (!identical(va$nconv, vb$nconv)) return("nconv")
    values <- function(v) if (is.null(v$d)) v$values else v$d
    x <- values(va)
    y <- values(vb)
    if (length(x) != length(y) || is.complex(x) != is.complex(y)) return("values' shape")
    # The two members of a conjugate pair have one modulus and come in either
    # order: each value is compared with the nearest one not yet taken.
    left <- as.complex(y)
    for (z in x) {
        j <- which.min(Mod(left - z))
        if (Mod(left[j] - z) > tolerance * max(Mod(x))) return("values")
        left <- left[-j]
    }
    if (!identical(lapply(va, dim), lapply(vb, dim))) return("vectors' shape")
    if (!is.na(b$residual) && b$residual > max(1e-8, 10 * a$residual, na.rm = TRUE))
        return("residual")
    ""
}

if (is.null(tolerance)) {
    differ <- names(before)[!mapply(identical, before, after)]
    for (name in differ) cat("differs:", name, "\n")
} else {
    cat(sprintf("%-22s %8s %8s %6s %10s %10s\n", "case", "niter", "niter", "ratio",
                "residual", "residual"))
    differ <- character()
    for (name in names(before)) {
        a <- before[[name]]
        b <- after[[name]]
        why <- disagreement(a, b)
        if (nzchar(why)) differ <- c(differ, name)
        ni <- c(a$value$niter, NA)[1]
        nj <- c(b$value$niter, NA)[1]
        cat(sprintf("%-22s %8s %8s %6.3f %10.2e %10.2e %s\n", name, ni, nj, nj / ni,
                    a$residual, b$residual, if (nzchar(why)) paste("differs:", why) else ""))
    }
}
cat(sprintf("%d cases, %d %s, %d differ\n", length(before), length(before) - length(differ),
            if (is.null(tolerance)) "identical" else sprintf("agree to %g", tolerance),
            length(differ)))
quit(status = if (length(differ)) 1 else 0)
