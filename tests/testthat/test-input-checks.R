# Inputs read as their class says, and the inputs the library refuses: the
# triangle and the size of dense Matrix-package objects, NA in integer and
# logical scalars, the work mode, the selection rule, non-finite shifts,
# matrices and tolerances, argument counts and a FUN that abandons its
# evaluation.

S <- sym_with_values(c(12, -9, 7, 5, seq(-3, 3, length.out = 16)), seed = 4)
n <- nrow(S)

# The k eigenvalues of the symmetric M that a run wants: the largest by
# modulus, or the nearest to sigma.
wanted_values <- function(M, k, sigma = NULL) {
    e <- eigen(M, symmetric = TRUE, only.values = TRUE)$values
    key <- if (is.null(sigma)) -abs(e) else abs(e - sigma)
    e[order(key)][seq_len(k)]
}

# Values against eigen() of the mirrored matrix M, and the residual of every pair.
expect_eigen_of <- function(res, M, k, sigma = NULL, label = "") {
    expect_identical(res$nconv, as.integer(k), info = label)
    expect_true(is.double(res$values), info = label)
    values <- res$values
    expect_lt(rel_err(sort(values), sort(wanted_values(M, k, sigma))), 1e-8, label = label)
    expect_eigenpairs(M, values, res$vectors, label)
}

# Every entry point on a code 3 object, in regular and, where it has one,
# shift-and-invert mode. lower is the opposite of the object's triangle, to
# show that it plays no part for code 3.
code3_runs <- function(obj, M, sigma) {
    m <- nrow(M)
    lower <- obj@uplo == "U"
    list(
        `eigs_sym regular` = function() expect_eigen_of(
            call_entry("eigs_sym", obj, m, 3L, opts_sym(ncv = 10L), lower, 3L), M, 3L),
        `eigs_sym shift` = function() expect_eigen_of(
            call_entry("eigs_sym", obj, m, 3L, opts_sym(ncv = 10L, workmode = 3L, sigma = sigma),
                       lower, 3L), M, 3L, sigma),
        `eigs_gen regular` = function() expect_eigen_of(
            call_entry("eigs_gen", obj, m, 3L, opts_gen(ncv = 10L), 3L), M, 3L),
        `eigs_gen shift` = function() expect_eigen_of(
            call_entry("eigs_gen", obj, m, 3L, opts_gen(ncv = 10L, workmode = 3L, sigmar = sigma),
                       3L), M, 3L, sigma),
        `eigs_fun` = function() expect_eigen_of(
            call_entry("eigs_fun", obj, NULL, m, 3L, opts_fun(ncv = 10L), 3L), M, 3L),
        `svds_sym` = function() expect_svds(
            call_entry("svds_sym", obj, m, 3L, 3L, 3L, opts_svd(ncv = 10L), 3L), M, 3, 3, 3),
        `svds_gen` = function() expect_svds(
            call_entry("svds_gen", obj, m, m, 3L, 3L, 3L, opts_svd(ncv = 10L), 3L), M, 3, 3, 3))
}

test_that("code 3 reads the triangle its uplo slot names, in every entry point and mode", {
    skip_if_not_installed("Matrix")
    for (uplo in c("U", "L")) {
        runs <- code3_runs(dsy_with_garbage(S, uplo), S, sigma = 0.9)
        for (name in names(runs)) runs[[name]]()
    }
})

test_that("crossprod() of a dgeMatrix, upper triangle and zeros below, is solved as itself", {
    skip_if_not_installed("Matrix")
    set.seed(5)
    X <- Matrix::Matrix(matrix(rnorm(30 * 20), 30), sparse = FALSE)
    C <- Matrix::crossprod(X)
    expect_true(is(C, "dsyMatrix"))
    expect_identical(C@uplo, "U")
    M <- as.matrix(C)
    e <- sort(eigen(M, symmetric = TRUE, only.values = TRUE)$values)
    runs <- code3_runs(C, M, sigma = (e[10] + e[11]) / 2 + 0.01)
    for (name in names(runs)) runs[[name]]()
})

test_that("a uplo slot that names no triangle is refused by every entry point", {
    skip_if_not_installed("Matrix")
    set_uplo <- function(value) {
        A <- dsy_with_garbage(S, "U")
        attr(A, "uplo") <- value
        A
    }
    calls <- list(
        function(A) call_entry("eigs_sym", A, n, 3L, opts_sym(ncv = 10L), TRUE, 3L),
        function(A) call_entry("eigs_gen", A, n, 3L, opts_gen(ncv = 10L), 3L),
        function(A) call_entry("eigs_fun", A, NULL, n, 3L, opts_fun(ncv = 10L), 3L),
        function(A) call_entry("svds_sym", A, n, 3L, 1L, 1L, opts_svd(ncv = 10L), 3L),
        function(A) call_entry("svds_gen", A, n, n, 3L, 1L, 1L, opts_svd(ncv = 10L), 3L))
    refused <- 'the "uplo" slot must be "U" or "L"'
    for (call in calls) {
        for (value in list(NA_character_, "", "X", "l", "u", character(), 1, TRUE))
            expect_error_exact(call(set_uplo(value)), refused)
        expect_error_exact(call(set_uplo(NULL)), "no such slot", "Rcpp::no_such_slot")
        # Only the first character of the first string counts.
        expect_identical(call(set_uplo(c("Upper", "L")))[1:2], call(set_uplo("U"))[1:2])
    }
})

test_that("lower still names the triangle of an ordinary matrix (code 1)", {
    for (uplo in c("U", "L")) {
        M <- triangle_only(S, uplo)
        res <- call_entry("eigs_sym", M, n, 3L, opts_sym(ncv = 10L), uplo == "L", 1L)
        expect_eigen_of(res, S, 3L)
    }
})

test_that("codes 2 and 3 refuse a Dim slot that is not the stated size, before any read", {
    skip_if_not_installed("Matrix")
    # In a child: a read with the wrong size would crash it rather than fail.
    code <- c(
        "suppressPackageStartupMessages(library(Matrix))",
        "report <- function(label, expr) {",
        "    e <- tryCatch(suppressWarnings({ expr; NULL }), error = function(e) e)",
        "    cat(label, ': [', if (is.null(e)) 'no error' else class(e)[1], '] ',",
        "        if (!is.null(e)) conditionMessage(e), '\\n', sep = '')",
        "}",
        "set.seed(1)",
        "G <- matrix(rnorm(35), 7)",
        "dge75 <- new('dgeMatrix', x = as.vector(G), Dim = c(7L, 5L))",
        "dge66 <- new('dgeMatrix', x = rnorm(36), Dim = c(6L, 6L))",
        "dsy66 <- new('dsyMatrix', x = as.vector(crossprod(matrix(rnorm(36), 6))),",
        "             Dim = c(6L, 6L))",
        "with_dim <- function(A, value) { attr(A, 'Dim') <- value; A }",
        "svd <- list(ncv = 3L, tol = 1e-10, maxitr = 100L)",
        "sym <- list(ncv = 4L, which = 'LM', workmode = 3L, sigma = 0.5, tol = 1e-10,",
        "            maxitr = 100L, retvec = TRUE)",
        "gen <- list(ncv = 4L, which = 'LM', workmode = 1L, sigmar = 0, sigmai = 0, tol = 1e-10,",
        "            maxitr = 100L, retvec = TRUE)",
        "call <- function(name, ...) .Call(name, ..., PACKAGE = 'Tolvane')",
        "report('svds_gen 7 x 5 as 5 x 7', call('svds_gen', dge75, 5L, 7L, 2L, 1L, 1L, svd, 2L))",
        "report('eigs_gen dge 6 as 5', call('eigs_gen', dge66, 5L, 2L, gen, 2L))",
        "report('eigs_sym dsy 6 as 5', call('eigs_sym', dsy66, 5L, 2L, sym, TRUE, 3L))",
        "report('eigs_fun dsy 6 as 7', call('eigs_fun', dsy66, NULL, 7L, 2L, gen, 3L))",
        "report('svds_sym dge 6 as 7', call('svds_sym', dge66, 7L, 2L, 1L, 1L, svd, 2L))",
        "report('Dim missing', call('eigs_gen', with_dim(dge66, NULL), 6L, 2L, gen, 2L))",
        "report('Dim of length 3', call('eigs_sym', with_dim(dsy66, c(6L, 6L, 1L)), 6L, 2L, sym,",
        "                                TRUE, 3L))",
        "report('Dim NA', call('eigs_gen', with_dim(dge66, c(6L, NA)), 6L, 2L, gen, 2L))",
        "report('Dim negative', call('eigs_sym', with_dim(dsy66, c(-6L, -6L)), 6L, 2L, sym, TRUE,",
        "                             3L))",
        "report('Dim character', call('eigs_gen', with_dim(dge66, c('6', '6')), 6L, 2L, gen, 2L))",
        "report('Dim double', call('eigs_gen', with_dim(dge66, c(6, 6)), 6L, 2L, gen, 2L))",
        "cat('survived\\n')")
    res <- expect_child_ok(code, "survived")
    expected <- c(
        "svds_gen 7 x 5 as 5 x 7: [Rcpp::exception] matrix is 7 x 5, expected 5 x 7",
        "eigs_gen dge 6 as 5: [Rcpp::exception] matrix is 6 x 6, expected 5 x 5",
        "eigs_sym dsy 6 as 5: [Rcpp::exception] matrix is 6 x 6, expected 5 x 5",
        "eigs_fun dsy 6 as 7: [Rcpp::exception] matrix is 6 x 6, expected 7 x 7",
        "svds_sym dge 6 as 7: [Rcpp::exception] matrix is 6 x 6, expected 7 x 7",
        "Dim missing: [Rcpp::no_such_slot] no such slot",
        "Dim of length 3: [Rcpp::exception] the \"Dim\" slot must hold 2 values",
        "Dim NA: [Rcpp::exception] the \"Dim\" slot must not hold NA",
        "Dim negative: [Rcpp::exception] the \"Dim\" slot must not hold negative values",
        "Dim character: [Rcpp::not_compatible] not compatible with requested type",
        "Dim double: [no error] ")
    lines <- grep(": [", strsplit(res$output, "\n")[[1]], fixed = TRUE, value = TRUE)
    expect_identical(lines, expected)
})

# Every integer and logical scalar of each entry point, in the order the
# entry point converts them, with valid values, and the call that uses them
# (the keys ncv, maxitr and retvec are options).
na_entries <- list(
    eigs_sym = list(
        values = list(n = n, k = 3L, ncv = 10L, maxitr = 1000L, lower = TRUE, retvec = TRUE,
                      mattype = 1L),
        call = function(v) call_entry("eigs_sym", S, v$n, v$k, opts_sym(ncv = v$ncv,
                                      maxitr = v$maxitr, retvec = v$retvec), v$lower,
                                      v$mattype)),
    eigs_gen = list(
        values = list(n = n, k = 3L, ncv = 10L, maxitr = 1000L, retvec = TRUE, mattype = 0L),
        call = function(v) call_entry("eigs_gen", S, v$n, v$k, opts_gen(ncv = v$ncv,
                                      maxitr = v$maxitr, retvec = v$retvec), v$mattype)),
    eigs_fun = list(
        values = list(n = n, k = 3L, ncv = 10L, maxitr = 1000L, retvec = TRUE, mattype = 0L),
        call = function(v) call_entry("eigs_fun", S, NULL, v$n, v$k, opts_fun(ncv = v$ncv,
                                      maxitr = v$maxitr, retvec = v$retvec), v$mattype)),
    svds_sym = list(
        values = list(n = n, k = 3L, nu = 2L, nv = 2L, ncv = 10L, maxitr = 1000L, mattype = 1L),
        call = function(v) call_entry("svds_sym", S, v$n, v$k, v$nu, v$nv,
                                      opts_svd(ncv = v$ncv, maxitr = v$maxitr), v$mattype)),
    svds_gen = list(
        values = list(m = n, n = n, k = 3L, nu = 2L, nv = 2L, ncv = 10L, maxitr = 1000L,
                      mattype = 0L),
        call = function(v) call_entry("svds_gen", S, v$m, v$n, v$k, v$nu, v$nv,
                                      opts_svd(ncv = v$ncv, maxitr = v$maxitr), v$mattype)))

na_refused <- function(name) {
    if (name %in% c("lower", "retvec")) sprintf("%s must be TRUE or FALSE, not NA", name)
    else sprintf("%s must not be NA", name)
}

test_that("NA in an integer or logical scalar is refused by name, by every entry point", {
    nas <- list(NA, NA_integer_, NA_real_, NaN, NA_complex_)
    for (entry in names(na_entries)) {
        e <- na_entries[[entry]]
        for (name in names(e$values)) {
            for (na in nas) {
                v <- e$values
                v[name] <- list(na)
                expect_error_exact(e$call(v), na_refused(name), "Rcpp::not_compatible")
            }
            if (is.logical(e$values[[name]])) next
            # Doubles out of the integer range convert to NA, with R's warning.
            for (big in c(Inf, -Inf, 1e10)) {
                v <- e$values
                v[[name]] <- big
                out <- with_warnings(condition_of(e$call(v)))
                expect_identical(out$warnings, "NAs introduced by coercion to integer range")
                expect_identical(conditionMessage(out$value), na_refused(name))
            }
        }
    }
})

test_that("with every scalar NA, each is refused in the order the entry point converts them", {
    for (entry in names(na_entries)) {
        e <- na_entries[[entry]]
        v <- lapply(e$values, function(x) NA)
        for (name in names(e$values)) {
            expect_error_exact(e$call(v), na_refused(name), "Rcpp::not_compatible")
            v[name] <- e$values[name]
        }
        expect_false(is.null(e$call(v)$nconv), info = entry)
    }
    # Among the other conversions NA keeps its argument's place: n before any
    # option is looked up, k before ncv, lower before retvec, and mattype last.
    expect_error_exact(call_entry("eigs_sym", S, NA, 3L, NULL, TRUE, 1L), "n must not be NA",
                       "Rcpp::not_compatible")
    expect_error_exact(call_entry("eigs_sym", S, n, NA, opts_sym(ncv = "10"), TRUE, 1L),
                       "k must not be NA", "Rcpp::not_compatible")
    no_retvec <- opts_sym()
    no_retvec$retvec <- NULL
    expect_error_exact(call_entry("eigs_sym", S, n, 3L, no_retvec, NA, 1L),
                       "lower must be TRUE or FALSE, not NA", "Rcpp::not_compatible")
    expect_error_exact(call_entry("eigs_gen", S, n, 3L, opts_gen(ncv = NA, which = 1L), 0L),
                       "ncv must not be NA", "Rcpp::not_compatible")
    expect_error_exact(call_entry("svds_gen", S, n, n, 3L, 2L, 2L, opts_svd(maxitr = NA)[-2], NA),
                       "index out of bounds", "Rcpp::index_out_of_bounds")
    # Conversion comes before the checks of converted values.
    expect_error_exact(call_entry("eigs_sym", S, n, 3L, opts_sym(workmode = 2L, retvec = NA),
                                  TRUE, 1L), "retvec must be TRUE or FALSE, not NA",
                       "Rcpp::not_compatible")
    expect_error_exact(call_entry("eigs_fun", S, NULL, n, 3L, opts_fun(tol = NaN), NA),
                       "mattype must not be NA", "Rcpp::not_compatible")
})

test_that("fractions truncate toward zero as as.integer() does", {
    for (entry in names(na_entries)) {
        e <- na_entries[[entry]]
        good <- e$call(e$values)
        for (name in names(e$values)) {
            if (is.logical(e$values[[name]])) next
            v <- e$values
            v[[name]] <- v[[name]] + 0.9
            expect_identical(e$call(v), good, info = paste(entry, name))
        }
    }
    res <- call_entry("svds_sym", S, n, 3L, -0.9, 2L, opts_svd(ncv = 10L), 1L)
    expect_null(res$u)
    expect_identical(dim(res$v), c(n, 2L))
})

test_that("only work modes 1 and 3 run eigs_sym and eigs_gen; eigs_fun ignores the mode", {
    message_for <- function(got) {
        paste("workmode must be 1 (regular) or 3 (shift-and-invert), got", got)
    }
    modes <- list(list(0L, "0"), list(2L, "2"), list(2.5, "2"), list(4L, "4"), list(5L, "5"),
                  list(6L, "6"), list(-1L, "-1"), list(NA, "NA"), list(NA_real_, "NA"),
                  list(1e10, "NA"))
    for (mode in modes) {
        expect_error_exact(suppressWarnings(call_entry("eigs_sym", S, n, 3L,
                                                       opts_sym(workmode = mode[[1]]), TRUE, 1L)),
                           message_for(mode[[2]]))
        expect_error_exact(suppressWarnings(call_entry("eigs_gen", S, n, 3L,
                                                       opts_gen(workmode = mode[[1]]), 0L)),
                           message_for(mode[[2]]))
        res <- suppressWarnings(call_entry("eigs_fun", S, NULL, n, 3L,
                                           opts_fun(workmode = mode[[1]]), 0L))
        expect_eigen_of(res, S, 3L)
    }
    # The conversions come first, in their order; the operator comes after the check.
    expect_error_exact(call_entry("eigs_sym", S, n, 3L, opts_sym(workmode = "2"), TRUE, 1L),
                       "not compatible with requested type", "Rcpp::not_compatible")
    no_retvec <- opts_gen(workmode = 2L)
    no_retvec$retvec <- NULL
    expect_error_exact(call_entry("eigs_gen", S, n, 3L, no_retvec, 0L), "index out of bounds",
                       "Rcpp::index_out_of_bounds")
    expect_error_exact(call_entry("eigs_sym", S, n, 3L, opts_sym(workmode = 2L), TRUE, "a"),
                       "not compatible with requested type", "Rcpp::not_compatible")
    expect_error_exact(call_entry("eigs_gen", S, n, 3L, opts_gen(workmode = 2L), 7L),
                       message_for("2"))
    expect_error_exact(call_entry("eigs_sym", function(x, args) stop("called"), n, 3L,
                                  opts_sym(workmode = 4L), TRUE, 6L), message_for("4"))
})

test_that("a which that names no selection is refused with the routine's own message", {
    sym_refused <- "ARPACK/dsaupd: which must be one of 'LM', 'SM', 'LA', 'SA', 'BE'"
    gen_refused <- "ARPACK/dnaupd: which must be one of 'LM', 'SM', 'LR', 'SR', 'LI', 'SI'"
    for (which in c("sm", "la", "Sa", "lm", "", "S", "L", "BA", "XX", "NA", NA_character_,
                    "L\u00e9", " LM")) {
        expect_error_exact(call_entry("eigs_sym", S, n, 3L, opts_sym(which = which), TRUE, 1L),
                           sym_refused)
        expect_error_exact(call_entry("eigs_gen", S, n, 3L, opts_gen(which = which), 0L),
                           gen_refused)
        expect_error_exact(call_entry("eigs_fun", S, NULL, n, 3L, opts_fun(which = which), 0L),
                           gen_refused)
    }
    # Refused before the driver sizes anything: this n would fail the size check.
    expect_error_exact(call_entry("eigs_fun", function(x, args) x, NULL, 715827883L, 2L,
                                  opts_fun(which = "XX"), 6L), gen_refused)
    # Longer strings act as their first two characters.
    for (pair in list(c("LMX", "LM"), c("SAfoo", "SA"), c("BE!", "BE")))
        expect_identical(call_entry("eigs_sym", S, n, 4L, opts_sym(which = pair[1]), TRUE, 1L),
                         call_entry("eigs_sym", S, n, 4L, opts_sym(which = pair[2]), TRUE, 1L))
    for (pair in list(c("LMX", "LM"), c("SRfoo", "SR"), c("LRx", "LR")))
        expect_identical(call_entry("eigs_gen", S, n, 4L, opts_gen(which = pair[1]), 0L),
                         call_entry("eigs_gen", S, n, 4L, opts_gen(which = pair[2]), 0L))
})

test_that("a non-finite shift is refused in shift-and-invert mode and unread in regular mode", {
    texts <- list(list(NaN, "NaN"), list(NA_real_, "NA"), list(NA, "NA"), list(Inf, "Inf"),
                  list(-Inf, "-Inf"))
    shift_refused <- function(key, text) {
        sprintf("%s must be finite in shift-and-invert mode, got %s", key, text)
    }
    regular_sym <- call_entry("eigs_sym", S, n, 3L, opts_sym(), TRUE, 1L)
    regular_gen <- call_entry("eigs_gen", S, n, 3L, opts_gen(), 0L)
    for (t in texts) {
        expect_error_exact(call_entry("eigs_sym", S, n, 3L, opts_sym(workmode = 3L, sigma = t[[1]]),
                                      TRUE, 1L), shift_refused("sigma", t[[2]]))
        expect_error_exact(call_entry("eigs_gen", S, n, 3L,
                                      opts_gen(workmode = 3L, sigmar = t[[1]]), 0L),
                           shift_refused("sigmar", t[[2]]))
        expect_error_exact(call_entry("eigs_gen", S, n, 3L,
                                      opts_gen(workmode = 3L, sigmai = t[[1]]), 0L),
                           shift_refused("sigmai", t[[2]]))
        # sigmar is checked before sigmai.
        expect_error_exact(call_entry("eigs_gen", S, n, 3L,
                                      opts_gen(workmode = 3L, sigmar = t[[1]], sigmai = NaN), 0L),
                           shift_refused("sigmar", t[[2]]))
        expect_identical(call_entry("eigs_sym", S, n, 3L, opts_sym(sigma = t[[1]]), TRUE, 1L),
                         regular_sym)
        expect_identical(call_entry("eigs_gen", S, n, 3L,
                                    opts_gen(sigmar = t[[1]], sigmai = t[[1]]), 0L), regular_gen)
    }
    # Refused before the operator is made: a function operator cannot shift.
    expect_error_exact(call_entry("eigs_sym", function(x, args) x, n, 3L,
                                  opts_sym(workmode = 3L, sigma = NaN), TRUE, 6L),
                       shift_refused("sigma", "NaN"))
})

test_that("a matrix with a non-finite entry is refused before it is factorised", {
    skip_if_not_installed("Matrix")
    refused <- "A - sigma * I holds a non-finite value"
    dense <- function(value, i = 3, j = 5) {
        M <- S
        M[i, j] <- value
        M
    }
    # Every factorisation: dense real and complex shifts (codes 0, 2), the
    # dense symmetric one (codes 1, 3), sparse real and complex shifts in both
    # storage orders (codes 4, 5).
    for (value in c(NaN, Inf, -Inf, NA)) {
        M <- dense(value)
        runs <- list(
            function(o) call_entry("eigs_gen", M, n, 3L, o, 0L),
            function(o) call_entry("eigs_gen", as_mattype(M, 2L), n, 3L, o, 2L),
            function(o) call_entry("eigs_gen", as_mattype(M, 4L), n, 3L, o, 4L),
            function(o) call_entry("eigs_gen", as_mattype(M, 5L), n, 3L, o, 5L))
        for (run in runs) for (sigmai in c(0, 0.5))
            expect_error_exact(run(opts_gen(workmode = 3L, sigmar = 0.9, sigmai = sigmai)),
                               refused)
        # The symmetric operators read the upper triangle, where M[3, 5] is.
        shifted <- opts_sym(workmode = 3L, sigma = 0.9)
        expect_error_exact(call_entry("eigs_sym", M, n, 3L, shifted, FALSE, 1L), refused)
        expect_error_exact(call_entry("eigs_sym", dsy_with_garbage(M, "U"), n, 3L, shifted, TRUE,
                                      3L), refused)
        for (code in 4:5)
            expect_error_exact(call_entry("eigs_sym", as_mattype(M, code), n, 3L, shifted, TRUE,
                                          code), refused)
        # A non-finite entry on the diagonal, shifted, is refused alike.
        expect_error_exact(call_entry("eigs_sym", dense(value, 4, 4), n, 3L, shifted, TRUE, 1L),
                           refused)
    }
    # The triangle the symmetric operators do not read may hold anything.
    M <- dense(NaN, 5, 3)
    expect_eigen_of(call_entry("eigs_sym", M, n, 3L, opts_sym(workmode = 3L, sigma = 0.9), FALSE,
                               1L), S, 3L, 0.9)
    obj <- dsy_with_garbage(S, "U")
    x <- matrix(obj@x, n)
    x[lower.tri(x)] <- NaN
    obj@x <- as.vector(x)
    expect_eigen_of(call_entry("eigs_gen", obj, n, 3L, opts_gen(workmode = 3L, sigmar = 0.9), 3L),
                    S, 3L, 0.9)
})

test_that("a NaN tol is refused by every entry point; any other tol keeps its meaning", {
    refused <- "tol must not be NaN"
    for (tol in list(NaN, NA_real_, NA)) {
        expect_error_exact(call_entry("eigs_sym", S, n, 3L, opts_sym(tol = tol), TRUE, 1L), refused)
        expect_error_exact(call_entry("eigs_gen", S, n, 3L, opts_gen(tol = tol), 0L), refused)
        expect_error_exact(call_entry("eigs_fun", S, NULL, n, 3L, opts_fun(tol = tol), 0L),
                           refused)
        expect_error_exact(call_entry("svds_sym", S, n, 3L, 1L, 1L, opts_svd(tol = tol), 1L),
                           refused)
        expect_error_exact(call_entry("svds_gen", S, n, n, 3L, 1L, 1L, opts_svd(tol = tol), 0L),
                           refused)
    }
    # Refused before the operator is made.
    expect_error_exact(call_entry("svds_gen", function(x, args) x, n, n, 3L, 1L, 1L,
                                  opts_svd(tol = NaN), 6L), refused)
    # 0 and negative values ask ARPACK for machine precision.
    for (tol in c(0, -1)) {
        expect_eigen_of(call_entry("eigs_sym", S, n, 3L, opts_sym(tol = tol), TRUE, 1L), S, 3L)
        expect_svds(call_entry("svds_sym", S, n, 3L, 3L, 3L, opts_svd(tol = tol), 1L), S, 3, 3, 3)
    }
})

test_that("the checks after conversion run in order: workmode, then the shift, then tol", {
    workmode_refused <- "workmode must be 1 (regular) or 3 (shift-and-invert), got 2"
    expect_error_exact(call_entry("eigs_sym", S, n, 3L, opts_sym(workmode = 2L, sigma = NaN,
                                                                 tol = NaN), TRUE, 1L),
                       workmode_refused)
    expect_error_exact(call_entry("eigs_gen", S, n, 3L, opts_gen(workmode = 2L, sigmar = NaN,
                                                                 tol = NaN), 0L),
                       workmode_refused)
    expect_error_exact(call_entry("eigs_sym", S, n, 3L, opts_sym(workmode = 3L, sigma = Inf,
                                                                 tol = NaN), TRUE, 1L),
                       "sigma must be finite in shift-and-invert mode, got Inf")
    expect_error_exact(call_entry("eigs_gen", S, n, 3L, opts_gen(workmode = 3L, sigmai = -Inf,
                                                                 tol = NaN), 0L),
                       "sigmai must be finite in shift-and-invert mode, got -Inf")
    # The which refusal comes from the driver, after the operator and these checks.
    expect_error_exact(call_entry("eigs_sym", S, n, 3L, opts_sym(which = "XX", tol = NaN), TRUE,
                                  1L), "tol must not be NaN")
    expect_error_exact(call_entry("eigs_gen", S, n - 1L, 3L, opts_gen(which = "XX"), 0L),
                       sprintf("matrix is %d x %d, expected %d x %d", n, n, n - 1L, n - 1L))
})

test_that("a call with the wrong number of arguments gets R's own error", {
    # In a child: an unregistered routine read the missing argument and crashed.
    code <- c(
        "S <- crossprod(matrix(c(2, 1, 0, 1, 3, 1, 0, 1, 4, 1, 0, 2), 4))",
        "sym <- list(ncv = 3L, which = 'LM', workmode = 1L, sigma = 0, tol = 1e-10,",
        "            maxitr = 100L, retvec = TRUE)",
        "gen <- list(ncv = 3L, which = 'LM', workmode = 1L, sigmar = 0, sigmai = 0, tol = 1e-10,",
        "            maxitr = 100L, retvec = TRUE)",
        "svd <- list(ncv = 3L, tol = 1e-10, maxitr = 100L)",
        "FUN <- function(x, args) as.vector(S %*% x)",
        "calls <- list(",
        "    eigs_sym = list(S, 3L, 1L, sym, TRUE, 1L),",
        "    eigs_gen = list(S, 3L, 1L, gen, 0L),",
        "    eigs_fun = list(FUN, NULL, 3L, 1L, gen, 6L),",
        "    svds_sym = list(S, 3L, 1L, 1L, 1L, svd, 1L),",
        "    svds_gen = list(S, 3L, 3L, 1L, 1L, 1L, svd, 0L))",
        "for (name in names(calls)) {",
        "    args <- calls[[name]]",
        "    for (count in c(length(args) - 1L, length(args) + 1L)) {",
        "        given <- c(args, list(0L))[seq_len(count)]",
        "        e <- tryCatch(do.call(.Call, c(list(name), given, PACKAGE = 'Tolvane')),",
        "                      error = function(e) e)",
        "        expected <- sprintf(",
        "            \"Incorrect number of arguments (%d), expecting %d for '%s'\", count,",
        "            length(args), name)",
        "        if (!identical(class(e), c('simpleError', 'error', 'condition')) ||",
        "            !identical(conditionMessage(e), expected))",
        "            stop(name, ' with ', count, ' arguments gave: ', conditionMessage(e))",
        "    }",
        "    r <- do.call(.Call, c(list(name), args, PACKAGE = 'Tolvane'))",
        "    value <- if (startsWith(name, 'svds')) r$d else abs(r$values)",
        "    stopifnot(abs(value - max(eigen(S)$values)) < 1e-8)",
        "}",
        "cat('counts checked\\n')")
    expect_child_ok(code, "counts checked")
})

test_that("a FUN that invokes the abort restart ends with its own message, not the last error's", {
    code <- c(
        "opts <- list(ncv = 4L, which = 'LM', workmode = 1L, tol = 1e-10, maxitr = 100L,",
        "             retvec = TRUE)",
        "try(stop('an unrelated earlier error'), silent = TRUE)",
        "for (i in 1:2) {",
        "    e <- tryCatch(.Call('eigs_fun', function(x, a) invokeRestart('abort'), NULL, 6L, 2L,",
        "                        opts, 6L, PACKAGE = 'Tolvane'), error = function(e) e)",
        "    stopifnot(identical(class(e),",
        "                        c('Rcpp::eval_error', 'C++Error', 'error', 'condition')))",
        "    cat('message:', conditionMessage(e), '\\n')",
        "}",
        "r <- .Call('eigs_fun', function(x, a) a * x, 1:6, 6L, 2L, opts, 6L, PACKAGE = 'Tolvane')",
        "stopifnot(max(abs(r$values - c(6, 5))) < 1e-8)",
        "cat('solved after the abort\\n')")
    res <- expect_child_ok(code, "solved after the abort")
    abandoned <- paste("message: the R function did not complete: its evaluation was abandoned,",
                       "by an \"abort\" restart for instance")
    lines <- strsplit(res$output, "\n")[[1]]
    expect_identical(trimws(grep("^message:", lines, value = TRUE)), rep(abandoned, 2))
})
