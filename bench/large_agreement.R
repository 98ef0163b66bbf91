# Compares two builds on the problems of the benchmark cases (bench/cases.R,
# built with its helpers; only Tolvane is called, each library in its own R
# process). Above order 10000 the start vector goes beyond its fixed table,
# so the last digits and the iteration counts may move: the values must agree
# to 1e-10 relative and "niter" within 10%; the line also tells whether the
# two results are identical, as they should be for an ARPACK dimension of at
# most 10000 (dense_sym, dense_gen, sparse_svd).
#
#   Rscript bench/large_agreement.R LIB_BEFORE LIB_AFTER [case ...]
#
# Cases: dense_sym, dense_gen, sparse_gen, sparse_sym_lm, sparse_sym_shift,
# sparse_svd, function_op, memory (the default is all). Exits with status 1
# when a case disagrees.
args <- commandArgs(trailingOnly = TRUE)
all_cases <- c("dense_sym", "dense_gen", "sparse_gen", "sparse_sym_lm", "sparse_sym_shift",
               "sparse_svd", "function_op", "memory")

if (length(args) >= 3 && args[[1]] == "--run") {
    suppressPackageStartupMessages(library(Tolvane, lib.loc = args[[2]]))
    source("bench/cases.R")
    problems <- list(
        dense_sym = function() {
            set.seed(1)
            A <- crossprod(matrix(rnorm(3000 * 3000), 3000)) / 3000
            .Call("eigs_sym", A, 3000L, 10L, sym_opts(which = "LA"), TRUE, 1L,
                  PACKAGE = "Tolvane")
        },
        dense_gen = function() {
            set.seed(2)
            A <- matrix(rnorm(1500 * 1500), 1500) / sqrt(1500)
            A[1:2, 1:2] <- A[1:2, 1:2] + matrix(c(6, -3, 3, 6), 2)
            diag(A)[3:6] <- diag(A)[3:6] + c(9, -8, 5, 4)
            .Call("eigs_gen", A, 1500L, 6L, gen_opts(), 0L, PACKAGE = "Tolvane")
        },
        sparse_gen = function() {
            A <- sparse_gen(100000L, 1e6)
            .Call("eigs_gen", A, 100000L, 10L, gen_opts(ncv = 21L), 4L, PACKAGE = "Tolvane")
        },
        sparse_svd = function() {
            set.seed(4)
            A <- rsparsematrix(100000L, 5000L, nnz = 1e6)
            r <- .Call("svds_gen", A, 100000L, 5000L, 10L, 10L, 10L, svd_opts(), 4L,
                       PACKAGE = "Tolvane")
            list(values = r$d, niter = r$niter, nconv = r$nconv, vectors = list(r$u, r$v))
        },
        sparse_sym_lm = function() {
            A <- sparse_sym(100000L, 2e6)
            .Call("eigs_sym", A, 100000L, 10L, sym_opts(), TRUE, 4L, PACKAGE = "Tolvane")
        },
        sparse_sym_shift = function() {
            A <- banded_sym(100000L, 10L)
            .Call("eigs_sym", A, 100000L, 10L, sym_opts(workmode = 3L, sigma = 20), TRUE, 4L,
                  PACKAGE = "Tolvane")
        },
        function_op = function() {
            A <- sparse_sym(100000L, 2e6)
            FUN <- function(x, args) as.vector(A %*% x)
            .Call("eigs_sym", FUN, 100000L, 10L, sym_opts(), TRUE, 6L, PACKAGE = "Tolvane")
        },
        memory = function() {
            A <- sparse_sym(1000000L, 2e7)
            .Call("eigs_sym", A, 1000000L, 5L, sym_opts(ncv = 12L), TRUE, 4L,
                  PACKAGE = "Tolvane")
        })
    out <- lapply(problems[args[-(1:3)]], function(f) {
        r <- f()
        list(values = r$values, niter = r$niter, nconv = r$nconv, vectors = r$vectors)
    })
    saveRDS(out, args[[3]])
    quit(status = 0)
}

if (length(args) < 2) stop("usage: Rscript bench/large_agreement.R LIB_BEFORE LIB_AFTER [case ...]")
cases <- if (length(args) > 2) args[-(1:2)] else all_cases
script <- sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE))
files <- c(tempfile(fileext = ".rds"), tempfile(fileext = ".rds"))
for (i in 1:2) {
    status <- system2(file.path(R.home("bin"), "Rscript"),
                      c("--vanilla", script, "--run", args[[i]], files[[i]], cases))
    if (status != 0) stop("the run in ", args[[i]], " failed")
}
before <- readRDS(files[[1]])
after <- readRDS(files[[2]])
failed <- 0
for (name in cases) {
    b <- before[[name]]
    a <- after[[name]]
    rel <- max(abs(a$values - b$values)) / max(abs(b$values))
    niter_ratio <- a$niter / b$niter
    ok <- identical(a$nconv, b$nconv) && rel <= 1e-10 && abs(niter_ratio - 1) <= 0.1
    failed <- failed + !ok
    cat(sprintf("%-17s nconv %d/%d, values max rel diff %.2e, niter %d -> %d (%+.1f%%)%s %s\n",
                name, b$nconv, a$nconv, rel, b$niter, a$niter, 100 * (niter_ratio - 1),
                if (identical(a, b)) ", identical" else "", if (ok) "ok" else "DISAGREES"))
}
quit(status = if (failed) 1 else 0)
