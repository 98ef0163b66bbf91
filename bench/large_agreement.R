# Compares two builds on the benchmark problems of order above 10000, where
# the start vector goes beyond its fixed table and so the last digits and
# the iteration counts may move: the values must agree to 1e-10 relative and
# "niter" within 10%. Builds the problems of bench/cases.R and calls only
# Tolvane, each library in its own R process.
#
#   Rscript bench/large_agreement.R LIB_BEFORE LIB_AFTER [case ...]
#
# Cases: sparse_sym_lm, sparse_sym_shift, function_op, memory (the default is
# all four). Exits with status 1 when a case disagrees.
args <- commandArgs(trailingOnly = TRUE)
all_cases <- c("sparse_sym_lm", "sparse_sym_shift", "function_op", "memory")

if (length(args) >= 3 && args[[1]] == "--run") {
    suppressPackageStartupMessages(library(Tolvane, lib.loc = args[[2]]))
    source("bench/cases.R")
    problems <- list(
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
        list(values = r$values, niter = r$niter, nconv = r$nconv)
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
    cat(sprintf("%-17s nconv %d/%d, values max rel diff %.2e, niter %d -> %d (%+.1f%%) %s\n", name,
                b$nconv, a$nconv, rel, b$niter, a$niter, 100 * (niter_ratio - 1),
                if (ok) "ok" else "DISAGREES"))
}
quit(status = if (failed) 1 else 0)
