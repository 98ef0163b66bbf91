# Benchmark cases. Each case builds its problem, checks Tolvane against base R,
# its peer or residuals, and returns closures for timing: `tolvane`, `peer`
# (or NULL) and `product`, one application of the operator that ARPACK
# iterates with (what one count of "niter" costs); and, where the two sides'
# settings need saying, a `note` printed under the table.
suppressPackageStartupMessages({
    library(Tolvane)
    library(Matrix)
})

sym_opts <- function(...) modifyList(list(ncv = 30L, which = "LM", workmode = 1L, sigma = 0,
                                          tol = 1e-10, maxitr = 3000L, retvec = TRUE), list(...))
gen_opts <- function(...) modifyList(list(ncv = 30L, which = "LM", workmode = 1L, sigmar = 0,
                                          sigmai = 0, tol = 1e-10, maxitr = 3000L,
                                          retvec = TRUE), list(...))
svd_opts <- function(...) modifyList(list(ncv = 30L, tol = 1e-10, maxitr = 3000L), list(...))

check <- function(ok, what) if (!isTRUE(ok)) stop("correctness check failed: ", what)
rel <- function(a, b) max(abs(a - b)) / max(abs(b))

# A sparse symmetric dgCMatrix of order n with about nnz stored entries.
sparse_sym <- function(n, nnz, seed = 1) {
    set.seed(seed)
    m <- nnz %/% 2
    i <- sample.int(n, m, replace = TRUE)
    j <- sample.int(n, m, replace = TRUE)
    A <- sparseMatrix(i = c(i, j, seq_len(n)), j = c(j, i, seq_len(n)),
                      x = c(rnorm(m), rnorm(m), seq_len(n) / n), dims = c(n, n))
    A <- (A + t(A)) / 2
    as(as(A, "generalMatrix"), "CsparseMatrix")
}

# A banded symmetric dgCMatrix: half-bandwidth b, so about n * (2b + 1) entries;
# its LU factors stay within the band, which keeps shift-and-invert feasible.
banded_sym <- function(n, b, seed = 1) {
    set.seed(seed)
    offsets <- seq_len(b)
    i <- unlist(lapply(offsets, function(d) seq_len(n - d)))
    j <- i + rep(offsets, times = n - offsets)
    x <- rnorm(length(i))
    A <- sparseMatrix(i = c(i, j, seq_len(n)), j = c(j, i, seq_len(n)),
                      x = c(x, x, 4 * b * seq_len(n) / n), dims = c(n, n))
    as(as(A, "generalMatrix"), "CsparseMatrix")
}

# A sparse general dgCMatrix of order n: nnz random entries of size 0.1 and
# a diagonal of squared exponential draws, whose largest entries stand apart,
# so that the eigenvalues of largest modulus are real and well separated.
sparse_gen <- function(n, nnz, seed = 7) {
    set.seed(seed)
    order <- as.double(n)  # n^2 overflows an integer
    A <- rsparsematrix(order, order, nnz = nnz, rand.x = function(m) rnorm(m, sd = 0.1)) +
        Diagonal(n, x = rexp(n)^2)
    as(as(A, "generalMatrix"), "CsparseMatrix")
}

residual_ok <- function(A, values, vectors, tol) {
    R <- as.matrix(A %*% vectors) - vectors %*% diag(values, length(values))
    max(abs(R)) <= tol * max(abs(values))
}

cases <- list()

cases$dense_sym <- function() {
    n <- 3000L; k <- 10L
    set.seed(1)
    A <- crossprod(matrix(rnorm(n * n), n)) / n
    opts <- sym_opts(which = "LA")
    run <- function() .Call("eigs_sym", A, n, k, opts, TRUE, 1L, PACKAGE = "Tolvane")
    full <- eigen(A, symmetric = TRUE, only.values = TRUE)$values
    r <- run()
    check(rel(r$values, full[1:k]) < 1e-8, "dense_sym values vs eigen()")
    x <- rnorm(n)
    list(label = "dense symmetric, eigs_sym LA vs eigen(symmetric = TRUE)",
         size = sprintf("%d x %d", n, n), k = k, niter = r$niter,
         tolvane = run, peer = function() eigen(A, symmetric = TRUE),
         product = function() A %*% x)
}

cases$dense_gen <- function() {
    n <- 1500L; k <- 6L
    set.seed(2)
    # A random bulk in the unit disk and a few dominant eigenvalues, real and
    # complex, that ARPACK is asked for.
    A <- matrix(rnorm(n * n), n) / sqrt(n)
    A[1:2, 1:2] <- A[1:2, 1:2] + matrix(c(6, -3, 3, 6), 2)
    diag(A)[3:6] <- diag(A)[3:6] + c(9, -8, 5, 4)
    opts <- gen_opts()
    run <- function() .Call("eigs_gen", A, n, k, opts, 0L, PACKAGE = "Tolvane")
    full <- eigen(A, only.values = TRUE)$values
    r <- run()
    check(rel(sort(Mod(r$values)), sort(Mod(full[1:k]))) < 1e-8, "dense_gen moduli vs eigen()")
    x <- rnorm(n)
    list(label = "dense general, eigs_gen LM vs eigen()", size = sprintf("%d x %d", n, n),
         k = k, niter = r$niter, tolvane = run, peer = function() eigen(A),
         product = function() A %*% x)
}

cases$sparse_gen <- function() {
    n <- 100000L; k <- 10L
    A <- sparse_gen(n, 1e6)
    opts <- gen_opts(ncv = 21L)
    run <- function() .Call("eigs_gen", A, n, k, opts, 4L, PACKAGE = "Tolvane")
    values_only <- function() {
        .Call("eigs_gen", A, n, k, modifyList(opts, list(retvec = FALSE)), 4L,
              PACKAGE = "Tolvane")
    }
    r <- run(); w <- values_only()
    check(identical(r$nconv, k) && is.double(r$vectors), "sparse_gen k real vectors")
    check(residual_ok(A, r$values, r$vectors, 1e-8), "sparse_gen residuals")
    check(max(abs(colSums(r$vectors^2) - 1)) < 1e-10, "sparse_gen unit vectors")
    check(rel(r$values, w$values) < 1e-10, "sparse_gen values with and without vectors")
    x <- rnorm(n)
    list(label = "sparse general dgCMatrix, eigs_gen LM with vectors vs the same call without (peer)",
         size = sprintf("%d x %d, %d nnz", n, n, length(A@x)), k = k, niter = r$niter,
         tolvane = run, peer = values_only, product = function() A %*% x)
}

cases$sparse_sym_lm <- function() {
    n <- 100000L; k <- 10L
    A <- sparse_sym(n, 2e6)
    opts <- sym_opts()
    run <- function() .Call("eigs_sym", A, n, k, opts, TRUE, 4L, PACKAGE = "Tolvane")
    r <- run()
    check(residual_ok(A, r$values, r$vectors, 1e-8), "sparse_sym_lm residuals")
    x <- rnorm(n)
    list(label = "sparse symmetric dgCMatrix, eigs_sym LM (peer: none, see the limit)",
         size = sprintf("%d x %d, %d nnz", n, n, length(A@x)), k = k, niter = r$niter,
         tolvane = run, peer = NULL, product = function() A %*% x)
}

cases$sparse_sym_shift <- function() {
    n <- 100000L; k <- 10L
    A <- banded_sym(n, 10L)
    sigma <- 20
    opts <- sym_opts(workmode = 3L, sigma = sigma)
    run <- function() .Call("eigs_sym", A, n, k, opts, TRUE, 4L, PACKAGE = "Tolvane")
    r <- run()
    check(residual_ok(A, r$values, r$vectors, 1e-8), "sparse_sym_shift residuals")
    # One application of OP is a solve with the factors of A - sigma I,
    # A - sigma I = P' L U Q.
    f <- expand(Matrix::lu(A - sigma * Diagonal(n)))
    solve_lu <- function(x) as.vector(t(f$Q) %*% solve(f$U, solve(f$L, f$P %*% x)))
    x <- rnorm(n)
    list(label = "banded symmetric dgCMatrix, eigs_sym shift-and-invert at 20 (peer: none)",
         size = sprintf("%d x %d, %d nnz", n, n, length(A@x)), k = k, niter = r$niter,
         tolvane = run, peer = NULL, product = function() solve_lu(x))
}

# The peer of the sparse SVD case, when installed: irlba, which computes the
# largest singular triplets by restarted Lanczos bidiagonalisation of A
# itself rather than by ARPACK on A'A. Its start vector is random, so each
# run sets the same seed and every timed run is the run that was checked.
irlba_peer <- function(A, k, tol) {
    if (!requireNamespace("irlba", quietly = TRUE)) return(NULL)
    function() {
        set.seed(5)
        irlba::irlba(A, nv = k, nu = k, tol = tol)
    }
}

cases$sparse_svd <- function() {
    m <- 100000L; n <- 5000L; k <- 10L
    set.seed(4)
    A <- rsparsematrix(m, n, nnz = 1e6)
    tol <- 1e-10
    opts <- svd_opts(tol = tol)
    run <- function() .Call("svds_gen", A, m, n, k, k, k, opts, 4L, PACKAGE = "Tolvane")
    r <- run()
    # The triplets: A v = d u and A'u = d v, orthonormal columns, and d the
    # k largest singular values, from all eigenvalues of the n x n A'A once.
    left <- max(abs(as.matrix(A %*% r$v) - r$u %*% diag(r$d)))
    right <- max(abs(as.matrix(crossprod(A, r$u)) - r$v %*% diag(r$d)))
    check(max(left, right) <= 1e-8 * r$d[1], "sparse_svd residuals")
    check(max(abs(crossprod(r$u) - diag(k)), abs(crossprod(r$v) - diag(k))) < 1e-8,
          "sparse_svd orthonormal vectors")
    gram <- as.matrix(crossprod(A))
    full <- sqrt(eigen(gram, symmetric = TRUE, only.values = TRUE)$values[1:k])
    check(rel(r$d, full) < 1e-8, "sparse_svd d vs eigen(crossprod(A))")
    # Equal accuracy: the peer's d must meet the same 1e-8; irlba's default
    # tolerance does.
    irlba_tol <- 1e-5
    peer <- irlba_peer(A, k, irlba_tol)
    note <- sprintf(paste(
        "Tolvane tol = %g: ARPACK accepts a Ritz value theta of A'A (d = sqrt(theta)) when its",
        "residual bound |A'A y - theta y| is at most tol * |theta|; its d are within %.1e",
        "(relative) of sqrt(eigen(crossprod(A))).", collapse = " "), tol, rel(r$d, full))
    if (is.null(peer)) {
        note <- paste(note, "irlba is not installed: the case ran without its peer.")
    } else {
        p <- peer()
        check(rel(p$d, full) < 1e-8, "sparse_svd irlba d vs eigen(crossprod(A))")
        note <- paste(note, sprintf(paste(
            "irlba %s, tol = %g (its default): it stops when |A'U - V S| < tol * |A|, |A|",
            "estimated by the largest singular value, and no estimated singular value changed",
            "by more than svtol = tol (relative) in the last iteration; its d are within %.1e.",
            "Both compute k left and k right vectors."),
            packageVersion("irlba"), irlba_tol, rel(p$d, full)))
    }
    x <- rnorm(n)
    list(label = sprintf("sparse dgCMatrix, svds_gen vs %s",
                         if (is.null(peer)) "irlba (not installed: no peer)" else "irlba()"),
         size = sprintf("%d x %d, %d nnz", m, n, length(A@x)), k = k, niter = r$niter,
         tolvane = run, peer = peer, product = function() crossprod(A, A %*% x), note = note)
}

cases$function_op <- function() {
    n <- 100000L; k <- 10L
    A <- sparse_sym(n, 2e6)
    # eigs_sym calls FUN(x, NULL), so the closure holds the matrix.
    FUN <- function(x, args) as.vector(A %*% x)
    opts <- sym_opts()
    run <- function() .Call("eigs_sym", FUN, n, k, opts, TRUE, 6L, PACKAGE = "Tolvane")
    peer <- function() .Call("eigs_sym", A, n, k, opts, TRUE, 4L, PACKAGE = "Tolvane")
    r <- run(); p <- peer()
    check(rel(r$values, p$values) < 1e-8, "function operator vs the sparse operator")
    x <- rnorm(n)
    list(label = "R function operator (eigs_sym code 6) vs the dgCMatrix operator it wraps",
         size = sprintf("%d x %d, %d nnz", n, n, length(A@x)), k = k, niter = r$niter,
         tolvane = run, peer = peer, product = function() FUN(x, NULL))
}
