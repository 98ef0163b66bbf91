# Cost of eigs_sym on a large sparse symmetric dgCMatrix against the cost of
# the products it needs, timed with Matrix's own A %*% x in the same run.
# Run from the package root after installing into .Rlib:
#   R_LIBS=$PWD/.Rlib Rscript bench/sparse_eigs_sym.R
suppressPackageStartupMessages({
    library(Matrix)
    library(Tolvane)
})

n <- 1e5L
k <- 10L
set.seed(42)
# About 1e6 random positions, each stored with its mirror image (repeated
# positions are summed): about 2e6 stored entries, symmetric.
i <- sample.int(n, 1e6, replace = TRUE)
j <- sample.int(n, 1e6, replace = TRUE)
v <- rnorm(1e6)
A <- sparseMatrix(i = c(i, j), j = c(j, i), x = c(v, v), dims = c(n, n))
A <- as(as(A, "generalMatrix"), "CsparseMatrix")
rm(i, j, v)
stopifnot(is(A, "dgCMatrix"), isSymmetric(A))

opts <- list(ncv = 2L * k + 1L, which = "LM", workmode = 1L, sigma = 0, tol = 1e-10,
             maxitr = 10000L, retvec = TRUE)
run <- function() .Call("eigs_sym", A, n, k, opts, TRUE, 4L, PACKAGE = "Tolvane")

invisible(run())  # warm-up
eigs_time <- Inf
for (r in 1:3) eigs_time <- min(eigs_time, system.time(res <- run())[["elapsed"]])
niter <- res$niter

x <- rnorm(n)
reps <- 200L
invisible(A %*% x)
product_time <- min(replicate(3, system.time(for (r in seq_len(reps)) A %*% x)[["elapsed"]])) /
    reps

resid <- max(abs(as.matrix(A %*% res$vectors) - res$vectors %*% diag(res$values)))
cat(sprintf("matrix: n = %d, stored entries = %d\n", n, length(A@x)))
cat(sprintf("eigs_sym LM k = %d: %.3f s, niter = %d, nconv = %d, max residual %.2e\n", k,
            eigs_time, niter, res$nconv, resid))
cat(sprintf("Matrix A %%*%% x: %.3f ms per product; niter products: %.3f s\n",
            1000 * product_time, niter * product_time))
cat(sprintf("ratio eigs_sym / (niter x product) = %.2f (limit 3)\n",
            eigs_time / (niter * product_time)))
