# Shared helpers: entry-point calls, complete option lists, exact condition
# checks, child R processes for calls that could crash, test matrices with
# known eigenvalues and the checks of eigenpairs and singular triplets.
library(Tolvane)
# Matrix is only suggested: the tests of its classes skip without it.
if (requireNamespace("Matrix", quietly = TRUE)) suppressPackageStartupMessages(library(Matrix))

call_entry <- function(name, ...) .Call(name, ..., PACKAGE = "Tolvane")

# Complete option lists; arguments override or add keys.
opts_sym <- function(...) {
    modifyList(list(ncv = 20L, which = "LM", workmode = 1L, sigma = 0, tol = 1e-10,
                     maxitr = 1000L, retvec = TRUE), list(...))
}
opts_gen <- function(...) {
    modifyList(list(ncv = 20L, which = "LM", workmode = 1L, sigmar = 0, sigmai = 0,
                    tol = 1e-10, maxitr = 1000L, retvec = TRUE), list(...))
}
opts_fun <- function(...) {
    modifyList(list(ncv = 20L, which = "LM", workmode = 1L, tol = 1e-10, maxitr = 1000L,
                    retvec = TRUE), list(...))
}
opts_svd <- function(...) modifyList(list(ncv = 20L, tol = 1e-10, maxitr = 1000L), list(...))

# The condition an expression signals (NULL when it signals none).
condition_of <- function(expr) tryCatch({ expr; NULL }, error = function(e) e)

# The message of the error an expression signals ("no error" when it signals none).
message_of <- function(expr) tryCatch({ expr; "no error" }, error = conditionMessage)

# The error has exactly this message and this class vector.
expect_error_exact <- function(expr, message, class = "Rcpp::exception") {
    e <- condition_of(expr)
    expect_false(is.null(e), info = paste("no error; expected:", message))
    if (is.null(e)) return(invisible(NULL))
    expect_identical(conditionMessage(e), message)
    expect_identical(class(e), c(class, "C++Error", "error", "condition"))
    invisible(e)
}

# The warnings an expression raises, in order, and its value.
with_warnings <- function(expr) {
    texts <- character()
    value <- withCallingHandlers(expr, warning = function(w) {
        texts <<- c(texts, conditionMessage(w))
        invokeRestart("muffleWarning")
    })
    list(value = value, warnings = texts)
}

# Runs R code in a fresh R process; returns its exit status and output. The
# children's code relies on POSIX signals and /proc, so the calling test skips
# on Windows.
run_child <- function(code, timeout = 120) {
    skip_on_os("windows")
    script <- tempfile(fileext = ".R")
    on.exit(unlink(script))
    writeLines(c("suppressPackageStartupMessages(library(Tolvane))", code), script)
    out <- suppressWarnings(system2(file.path(R.home("bin"), "Rscript"), c("--vanilla", script),
                                    stdout = TRUE, stderr = TRUE, timeout = timeout))
    status <- attr(out, "status")
    list(status = if (is.null(status)) 0L else status, output = paste(out, collapse = "\n"))
}

# The child ended normally (no crash) and printed the expected text.
expect_child_ok <- function(code, pattern = NULL) {
    res <- run_child(code)
    expect_identical(res$status, 0L, info = res$output)
    if (!is.null(pattern)) expect_match(res$output, pattern, fixed = TRUE, info = res$output)
    invisible(res)
}

# Symmetric test matrices with known eigenvalues: Q diag(values) Q'.
sym_with_values <- function(values, seed = 1) {
    set.seed(seed)
    n <- length(values)
    Q <- qr.Q(qr(matrix(rnorm(n * n), n)))
    A <- Q %*% (values * t(Q))
    (A + t(A)) / 2
}

# General test matrices with known eigenvalues: P D P^-1 with D block
# diagonal, the given real eigenvalues and, for each pair (a, b), the
# conjugate pair a +- bi. P is orthogonal times a unit upper triangle, so the
# matrix is not normal.
gen_with_spectrum <- function(real = numeric(), pairs = list(), seed = 1) {
    set.seed(seed)
    blocks <- c(lapply(real, function(x) matrix(x, 1, 1)),
                lapply(pairs, function(p) matrix(c(p[1], -p[2], p[2], p[1]), 2, 2)))
    n <- length(real) + 2 * length(pairs)
    D <- matrix(0, n, n)
    pos <- 0
    for (b in blocks) {
        k <- nrow(b)
        D[pos + seq_len(k), pos + seq_len(k)] <- b
        pos <- pos + k
    }
    Q <- qr.Q(qr(matrix(rnorm(n * n), n)))
    P <- Q %*% (diag(n) + 0.1 * upper.tri(D) * matrix(rnorm(n * n), n))
    P %*% D %*% solve(P)
}

# m x n test matrices with known singular values: U diag(values) V' with
# orthonormal U and V.
rect_with_singular_values <- function(m, n, values, seed = 1) {
    set.seed(seed)
    p <- length(values)
    U <- qr.Q(qr(matrix(rnorm(m * p), m)))
    V <- qr.Q(qr(matrix(rnorm(n * p), n)))
    U %*% (values * t(V))
}

# The symmetric M with the triangle that uplo names kept and large numbers in
# the other one, which an operator reading that triangle must never read.
triangle_only <- function(M, uplo) {
    if (uplo == "U") M[lower.tri(M)] <- 1e3 else M[upper.tri(M)] <- -1e3
    M
}

# The same as a dsyMatrix whose uplo slot names the kept triangle (needs the
# Matrix package).
dsy_with_garbage <- function(M, uplo) {
    methods::new("dsyMatrix", x = as.vector(triangle_only(M, uplo)), Dim = dim(M), uplo = uplo)
}

# The n x n matrix tridiag(-1, 2, -1) as a dgCMatrix. Its largest (and its
# smallest) eigenvalues crowd together as n grows.
laplacian_1d <- function(n) {
    L <- Matrix::bandSparse(n, k = -1:1, diagonals = list(rep(-1, n - 1), rep(2, n),
                                                           rep(-1, n - 1)))
    methods::as(methods::as(L, "generalMatrix"), "CsparseMatrix")
}

rel_err <- function(a, b) max(abs(a - b)) / max(abs(b))

# eigs_gen on the dense matrix A handed over as operator-type code `code`.
call_gen <- function(A, k, code, ...) {
    call_entry("eigs_gen", as_mattype(A, code), nrow(A), as.integer(k), opts_gen(...),
               as.integer(code))
}

# Each value has its own entry of the reference list within tol relative to
# the largest reference modulus.
expect_values_in <- function(got, ref, tol, label) {
    left <- as.complex(ref)
    scale <- max(Mod(ref))
    for (z in got) {
        j <- which.min(Mod(left - z))
        expect_lte(Mod(left[j] - z), tol * scale, label = label)
        left <- left[-j]
    }
}

# Column j of vectors is an eigenvector of the dense matrix A for values[j]:
# |A v - lambda v| <= 1e-8 scale |v| with scale = |A|_2 unless the caller
# measures against a smaller one, v of unit norm and free of NaN. The columns
# of a conjugate pair are exact conjugates, and a pair that the cut at k
# splits keeps its member with the positive imaginary part.
expect_eigenpairs <- function(A, values, vectors, label = "", scale = norm(A, "2")) {
    expect_identical(attributes(vectors), list(dim = c(nrow(A), length(values))),
                     info = label)
    expect_false(anyNA(vectors), info = label)
    for (j in seq_along(values)) {
        v <- vectors[, j]
        info <- paste(label, "pair", j)
        norm_v <- sqrt(sum(Mod(v)^2))
        expect_lt(abs(norm_v - 1), 1e-8, label = info)
        r <- A %*% v - values[j] * v
        expect_lte(sqrt(sum(Mod(r)^2)), 1e-8 * scale * norm_v, label = info)
        if (Im(values[j]) != 0) {
            partner <- which(values == Conj(values[j]))
            if (length(partner) == 0) expect_gt(Im(values[j]), 0, label = info)
            for (p in partner) expect_identical(vectors[, p], Conj(v), info = info)
        }
    }
}

# The columns of X are orthonormal and free of NaN: every entry of X^H X - I
# is below tol in modulus.
expect_orthonormal <- function(X, label = "", tol = 1e-8) {
    expect_false(anyNA(X), label = label)
    expect_lt(max(Mod(crossprod(Conj(X), X) - diag(ncol(X)))), tol, label = label)
}

# A v = d u and A'u = d v for every triplet (d[j], u[, j], v[, j]) that both
# sides hold: each residual below 1e-8 d[1] in norm.
expect_singular_triplets <- function(A, d, u, v, label = "") {
    for (j in seq_len(min(ncol(u), ncol(v)))) {
        info <- paste(label, "triplet", j)
        expect_lt(sqrt(sum((A %*% v[, j] - d[j] * u[, j])^2)), 1e-8 * d[1], label = info)
        expect_lt(sqrt(sum((crossprod(A, u[, j]) - d[j] * v[, j])^2)), 1e-8 * d[1],
                  label = info)
    }
}

# One column agrees with a reference column up to its sign.
sign_err <- function(x, ref) min(max(abs(x - ref)), max(abs(x + ref)))

# The result of a k-value SVD run on A, checked against svd(A): the names,
# "d", the shape or NULL of "u" and "v" for the counts asked for, every
# returned column up to sign, and every triplet that both sides hold.
expect_svds <- function(res, A, k, nu, nv, label = "") {
    ref <- svd(A)
    expect_identical(names(res), c("d", "u", "v", "nconv", "niter"), info = label)
    expect_identical(res$nconv, as.integer(k), info = label)
    expect_true(is.integer(res$niter) && length(res$niter) == 1, info = label)
    expect_lt(rel_err(res$d, ref$d[seq_len(k)]), 1e-8, label = label)
    sides <- list(list(res$u, ref$u, nu, nrow(A), "u"), list(res$v, ref$v, nv, ncol(A), "v"))
    for (side in sides) {
        X <- side[[1]]
        info <- paste(label, side[[5]])
        if (side[[3]] < 1) {
            expect_null(X, info = info)
            next
        }
        expect_identical(dim(X), c(as.integer(side[[4]]), as.integer(min(side[[3]], k))),
                         info = info)
        for (j in seq_len(ncol(X)))
            expect_lt(sign_err(X[, j], side[[2]][, j]), 1e-6, label = paste(info, j))
    }
    if (!is.null(res$u) && !is.null(res$v))
        expect_singular_triplets(A, res$d, res$u, res$v, label)
    invisible(res)
}

# An SVD result on a matrix of the given rank: the first rank values agree
# with svd(A), the others are zero or tiny, none NaN or negative; both sides'
# vectors are orthonormal and every triplet holds, also where d is zero.
expect_rank_deficient <- function(res, A, rank, label = "") {
    expect_false(anyNA(res$d), label = label)
    expect_true(all(res$d >= 0), label = label)
    kept <- seq_len(rank)
    expect_lt(rel_err(res$d[kept], svd(A)$d[kept]), 1e-10, label = label)
    expect_true(all(res$d[-kept] < 1e-6 * res$d[1]), label = label)
    expect_orthonormal(res$u, paste(label, "u"))
    expect_orthonormal(res$v, paste(label, "v"))
    expect_singular_triplets(A, res$d, res$u, res$v, label)
}

# The R object that operator-type code `code` reads, made from the base matrix
# A (codes 2 to 5 need the Matrix package): 0 and 1 the matrix itself, 2 a
# dgeMatrix, 3 a dsyMatrix holding A's lower triangle, 4 a dgCMatrix, 5 a
# dgRMatrix, 6 a function x -> A x.
as_mattype <- function(A, code) {
    switch(as.character(code),
           "0" = , "1" = A,
           "2" = methods::new("dgeMatrix", x = as.vector(A), Dim = dim(A)),
           "3" = methods::new("dsyMatrix", x = as.vector(A), Dim = dim(A), uplo = "L"),
           "4" = methods::as(methods::as(A, "CsparseMatrix"), "generalMatrix"),
           "5" = methods::as(methods::as(methods::as(A, "CsparseMatrix"), "generalMatrix"),
                             "RsparseMatrix"),
           "6" = function(x, args) as.vector(A %*% x),
           stop("no such matrix type code"))
}
