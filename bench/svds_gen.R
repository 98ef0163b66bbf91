# Benchmark: svds_gen against irlba::irlba() on a sparse 1e5 x 5e3 matrix
# with about 1e6 stored entries, k = 10 singular values with both sides'
# vectors, at equal accuracy. Not a test: run it by hand from the package root
# once the package is installed, e.g.
#   R_LIBS=.Rlib Rscript bench/svds_gen.R
#
# Accuracy is measured the same way for both: for every returned triplet the
# larger of |A v - d u| and |A'u - d v|, relative to d. svds_gen runs at a fixed
# tol; irlba's tol is then halved step by step until its worst residual
# is no larger than svds_gen's, and the times of those two runs are compared.
suppressPackageStartupMessages({
    library(Tolvane)
    library(Matrix)
    library(irlba)
})

m <- 100000L
n <- 5000L
k <- 10L
basis <- 20L  # ARPACK's ncv and irlba's work: the same Krylov basis size
tol <- 1e-8
repeats <- 3L

set.seed(20240601)
A <- rsparsematrix(m, n, nnz = 1e6)
stopifnot(is(A, "dgCMatrix"))

run_tolvane <- function() {
    .Call("svds_gen", A, m, n, k, k, k, list(ncv = basis, tol = tol, maxitr = 10000L),
          4L, PACKAGE = "Tolvane")
}
run_irlba <- function(irlba_tol) {
    irlba(A, nv = k, nu = k, work = basis, tol = irlba_tol, maxit = 10000L)
}

worst_residual <- function(d, u, v) {
    r <- vapply(seq_along(d), function(j) {
        left <- sqrt(sum((A %*% v[, j] - d[j] * u[, j])^2))
        right <- sqrt(sum((crossprod(A, u[, j]) - d[j] * v[, j])^2))
        max(left, right) / d[j]
    }, numeric(1))
    max(r)
}

# Median elapsed time of a few runs, and the last run's value.
timed <- function(f) {
    value <- NULL
    times <- vapply(seq_len(repeats),
                    function(i) system.time(value <<- f())[["elapsed"]], numeric(1))
    list(time = median(times), value = value)
}

# The first run checks that the sparse operator exists and warms the caches.
probe <- tryCatch(run_tolvane(), error = function(e) e)
if (inherits(probe, "error"))
    stop("svds_gen cannot run on a dgCMatrix here: ", conditionMessage(probe))

tv <- timed(run_tolvane)
tv_res <- worst_residual(tv$value$d, tv$value$u, tv$value$v)

irlba_tol <- 1e-5
repeat {
    ir <- run_irlba(irlba_tol)
    if (worst_residual(ir$d, ir$u, ir$v) <= tv_res || irlba_tol < 1e-14) break
    irlba_tol <- irlba_tol / 2
}
ir <- timed(function() run_irlba(irlba_tol))
ir_res <- worst_residual(ir$value$d, ir$value$u, ir$value$v)

cat(sprintf("sparse %d x %d, %d stored entries, k = %d with vectors, basis size %d\n", m, n,
            length(A@x), k, basis))
cat(sprintf("%-22s %10s %14s %12s\n", "", "time (s)", "worst resid.", "tol"))
cat(sprintf("%-22s %10.3f %14.2e %12.1e\n", "Tolvane svds_gen", tv$time, tv_res, tol))
cat(sprintf("%-22s %10.3f %14.2e %12.1e\n", "irlba::irlba", ir$time, ir_res, irlba_tol))
cat(sprintf("largest relative difference of d: %.2e\n",
            max(abs(tv$value$d - ir$value$d) / ir$value$d)))
cat(sprintf("time ratio irlba / svds_gen: %.2f\n", ir$time / tv$time))
