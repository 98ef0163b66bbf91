# A few eigenvalues of a dense symmetric matrix, against a full eigen().
suppressPackageStartupMessages(library(Tolvane))
set.seed(42)
n <- 2000
k <- 5
M <- matrix(rnorm(n * n), n)
A <- crossprod(M) / n
options <- list(ncv = 20L, which = "LA", workmode = 1L, sigma = 0, tol = 1e-10,
                maxitr = 1000L, retvec = TRUE)

cat(sprintf("dense symmetric matrix of order %d, %d largest eigenvalues\n", n, k))
t_eigs <- system.time(
    r <- .Call("eigs_sym", A, n, k, options, TRUE, 1L, PACKAGE = "Tolvane"))[["elapsed"]]
t_full <- system.time(full <- eigen(A, symmetric = TRUE))[["elapsed"]]

cat("Tolvane eigs_sym:", format(r$values, digits = 10), "\n")
cat("base R eigen():  ", format(full$values[1:k], digits = 10), "\n")
residual <- max(abs(A %*% r$vectors - r$vectors %*% diag(r$values)))
cat(sprintf("max |A v - lambda v| = %.2e, %d operator products\n", residual, r$niter))
cat(sprintf("time: eigs_sym %.2f s, eigen() %.2f s (%.0fx faster)\n", t_eigs, t_full,
            t_full / max(t_eigs, 1e-3)))
