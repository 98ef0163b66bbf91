# The operator defined by an R function: FUN(x, args) gives A x.

n <- 12L
A_sym <- sym_with_values(c(30, 25, 20, seq(10, 2, length.out = n - 3)), seed = 3)

# A nonsymmetric matrix with a known real spectrum.
A_gen <- gen_with_spectrum(c(40, -35, 30, seq(9, 1, length.out = n - 3)), seed = 4)
# The operators here have norms between 6 and 45: their residuals are held to
# an absolute 1e-8 (scale = 1), tighter than 1e-8 relative to |A|.

run_sym_fun <- function(FUN, k = 3L, n_ = n, ...) {
    call_entry("eigs_sym", FUN, n_, k, opts_sym(ncv = 8L, ...), TRUE, 6L)
}
run_fun <- function(FUN, args = NULL, k = 3L, mattype = 6L, ...) {
    call_entry("eigs_fun", FUN, args, n, k, opts_fun(ncv = 8L, ...), mattype)
}

test_that("eigs_sym with a function operator agrees with eigen() and calls FUN(x, NULL)", {
    seen <- list()
    FUN <- function(x, args) {
        seen[[length(seen) + 1L]] <<- list(x = x, args = args, caller = parent.frame())
        A_sym %*% x
    }
    res <- run_sym_fun(FUN)
    expect_lt(rel_err(res$values, eigen(A_sym)$values[1:3]), 1e-10)
    expect_eigenpairs(A_sym, res$values, res$vectors, scale = 1)
    expect_true(all(vapply(seen, function(s) {
        is.double(s$x) && length(s$x) == n && is.null(attributes(s$x)) && is.null(s$args) &&
            identical(s$caller, globalenv())
    }, logical(1))))
})

test_that("every product hands FUN a fresh vector", {
    first <- NULL
    snapshot <- NULL
    FUN <- function(x, args) {
        if (is.null(first)) {
            first <<- x
            snapshot <<- x + 0
        }
        A_sym %*% x
    }
    run_sym_fun(FUN)
    expect_identical(first, snapshot)
})

test_that("n = 0 hands FUN a double vector of length 0", {
    got <- NULL
    e <- condition_of(run_sym_fun(function(x, args) { got <<- x; x }, k = 1L, n_ = 0L))
    expect_identical(got, numeric(0))
    expect_match(conditionMessage(e), "n must be positive", fixed = TRUE)
})

test_that("a logical, integer, complex, raw or matrix value is taken as its doubles", {
    # Only the first product (the start vector) returns the odd value; the run
    # must be the very same as with the double vector of ones.
    first_value <- function(value) {
        calls <- 0L
        function(x, args) {
            calls <<- calls + 1L
            if (calls == 1L) value else A_sym %*% x
        }
    }
    reference <- run_sym_fun(first_value(rep(1, n)))
    values <- list(rep(1L, n), rep(TRUE, n), rep(1 + 0i, n), as.raw(rep(1, n)),
                   matrix(1, n, 1), matrix(1, 1, n), structure(rep(1, n), names = letters[1:n]))
    for (value in values) expect_identical(run_sym_fun(first_value(value)), reference)
})

test_that("a value of another type or length fails with the operator's messages", {
    cases <- list(
        list(function(x, a) NULL, "not compatible with requested type", "Rcpp::not_compatible"),
        list(function(x, a) rep("1", length(x)), "not compatible with requested type",
             "Rcpp::not_compatible"),
        list(function(x, a) as.list(x), "not compatible with requested type",
             "Rcpp::not_compatible"),
        list(function(x, a) function() x, "not compatible with requested type",
             "Rcpp::not_compatible"),
        list(function(x, a) x[-1], "the provided function should return n elements",
             "Rcpp::exception"),
        list(function(x, a) c(x, 0), "the provided function should return n elements",
             "Rcpp::exception"),
        list(function(x, a) rep(1L, length(x) + 1L),
             "the provided function should return n elements", "Rcpp::exception"))
    for (case in cases) expect_error_exact(run_sym_fun(case[[1]]), case[[2]], case[[3]])
})

test_that("FUN's warnings are re-issued after it returns, in order and unchanged", {
    inside <- FALSE
    calls <- 0L
    FUN <- function(x, args) {
        inside <<- TRUE
        calls <<- calls + 1L
        if (calls == 2L) {
            warning("first %d %s %% 100%")
            warning("second %n")
        }
        inside <<- FALSE
        A_sym %*% x
    }
    warned <- character()
    during <- logical()
    res <- withCallingHandlers(run_sym_fun(FUN), warning = function(w) {
        warned <<- c(warned, conditionMessage(w))
        during <<- c(during, inside)
        invokeRestart("muffleWarning")
    })
    expect_identical(warned, c("first %d %s %% 100%", "second %n"))
    expect_identical(during, c(FALSE, FALSE))
    expect_lt(rel_err(res$values, eigen(A_sym)$values[1:3]), 1e-10)
})

test_that("FUN's error ends the call with exactly its message, after its warnings", {
    messages <- c("matrix function failed", "", "100% %s %d failed", "line one\nline two")
    for (message in messages) {
        events <- character()
        FUN <- function(x, args) {
            warning("before the error")
            stop(message)
        }
        e <- withCallingHandlers(
            condition_of(run_sym_fun(FUN)),
            warning = function(w) {
                events <<- c(events, conditionMessage(w))
                invokeRestart("muffleWarning")
            })
        expect_identical(class(e), c("Rcpp::eval_error", "C++Error", "error", "condition"))
        expect_identical(conditionMessage(e), message)
        expect_identical(events, "before the error")
    }
    custom <- structure(class = c("custom_error", "error", "condition"),
                        list(message = "custom condition", call = NULL))
    expect_error_exact(run_sym_fun(function(x, args) stop(custom)), "custom condition",
                       "Rcpp::eval_error")
})

test_that("an error whose condition message is not a string ends with an empty message", {
    odd <- structure(class = c("odd_message", "error", "condition"), list(call = NULL))
    registerS3method("conditionMessage", "odd_message", function(c) 42)
    expect_error_exact(run_sym_fun(function(x, args) stop(odd)), "", "Rcpp::eval_error")
})

test_that("conditions FUN handles itself stay inside; its messages reach the console", {
    FUN <- function(x, args) {
        tryCatch(stop("handled inside"), error = function(e) NULL)
        suppressWarnings(warning("muffled inside"))
        message("a message from FUN")
        A_sym %*% x
    }
    printed <- capture.output(res <- with_warnings(run_sym_fun(FUN)), type = "message")
    expect_identical(res$warnings, character())
    expect_true("a message from FUN" %in% printed)
    expect_lt(rel_err(res$value$values, eigen(A_sym)$values[1:3]), 1e-10)
})

test_that("an interrupt during FUN goes to R's interrupt handling and deletes the operator", {
    expect_child_ok(c(
        "finalized <- FALSE",
        "make_fun <- function() {",
        "    calls <- 0L",
        "    reg.finalizer(environment(), function(e) finalized <<- TRUE)",
        "    function(x, args) {",
        "        calls <<- calls + 1L",
        "        if (calls == 3L) {",
        "            warning('warned before the interrupt')",
        "            tools::pskill(Sys.getpid(), tools::SIGINT)",
        "            Sys.sleep(5)",
        "            cat('FUN went on\\n')",
        "        }",
        "        x",
        "    }",
        "}",
        "opts <- list(ncv = 5L, which = 'LM', workmode = 1L, sigma = 0, tol = 1e-10,",
        "             maxitr = 1000L, retvec = TRUE)",
        "warned <- character()",
        "started <- Sys.time()",
        "r <- withCallingHandlers(",
        "    tryCatch(.Call('eigs_sym', make_fun(), 10L, 2L, opts, TRUE, 6L, PACKAGE = 'Tolvane'),",
        "             interrupt = function(i) 'interrupted'),",
        "    warning = function(w) { warned <<- c(warned, conditionMessage(w));",
        "                            invokeRestart('muffleWarning') })",
        "stopifnot(identical(r, 'interrupted'), identical(warned, 'warned before the interrupt'))",
        "stopifnot(as.numeric(Sys.time() - started, units = 'secs') < 4)",
        "invisible(gc())",
        "stopifnot(finalized)",
        "cat('interrupt handled\\n')"), "interrupt handled")
})

test_that("FUN recursing without end ends the call as an error", {
    # The exhausted C stack is signalled to exiting handlers only.
    expect_child_ok(c(
        "opts <- list(ncv = 5L, which = 'LM', workmode = 1L, sigma = 0, tol = 1e-10,",
        "             maxitr = 1000L, retvec = TRUE)",
        "FUN <- function(x, args) FUN(x, args)",
        "e <- tryCatch(.Call('eigs_sym', FUN, 10L, 2L, opts, TRUE, 6L, PACKAGE = 'Tolvane'),",
        "              error = function(e) e)",
        "stopifnot(inherits(e, 'Rcpp::eval_error'),",
        "          grepl('C stack|nested too deeply', conditionMessage(e)),",
        "          !grepl('^Error', conditionMessage(e)))",
        "r <- .Call('eigs_sym', function(x, args) 2 * x, 10L, 2L, opts, TRUE, 6L, PACKAGE = 'Tolvane')",
        "stopifnot(isTRUE(all.equal(r$values, c(2, 2))))",
        "cat('recursion reported\\n')"), "recursion reported")
})

test_that("a function operator has no shift-and-invert solve", {
    calls <- 0L
    FUN <- function(x, args) { calls <<- calls + 1L; x }
    expect_error_exact(run_sym_fun(FUN, workmode = 3L),
                       "this matrix does not support solving linear equation")
    expect_identical(calls, 0L)
})

test_that("code 6 takes closures, builtins and specials and nothing else", {
    for (A in list(1:3, list(function(x, args) x), "c", quote(f)))
        expect_error_exact(run_sym_fun(A), "cannot convert to function", "Rcpp::not_compatible")
    # c(x, NULL) is x: the identity.
    expect_equal(run_sym_fun(c, k = 2L)$values, c(1, 1), tolerance = 1e-10)
    # round is a special; called as round(x, NULL) it reports its own error.
    expect_error_exact(run_sym_fun(round), "invalid second argument of length 0",
                       "Rcpp::eval_error")
})

test_that("a solve started from FUN is refused at once and the outer run goes on", {
    inner <- list()
    FUN <- function(x, args) {
        inner[[length(inner) + 1L]] <<- condition_of(
            call_entry("eigs_sym", A_sym, n, 2L, opts_sym(ncv = 6L), TRUE, 1L))
        A_sym %*% x
    }
    res <- run_sym_fun(FUN)
    expect_lt(rel_err(res$values, eigen(A_sym)$values[1:3]), 1e-10)
    expect_eigenpairs(A_sym, res$values, res$vectors, scale = 1)
    refused <- "another eigenvalue or singular value computation is in progress: ARPACK allows one at a time, so a matrix function must not call the solvers"
    expect_true(length(inner) >= 1L)
    for (e in inner) {
        expect_identical(conditionMessage(e), refused)
        expect_identical(class(e), c("Rcpp::exception", "C++Error", "error", "condition"))
    }
    # Left uncaught, the refusal ends the outer call as FUN's error.
    expect_error_exact(run_sym_fun(function(x, args) {
        call_entry("eigs_sym", A_sym, n, 2L, opts_sym(ncv = 6L), TRUE, 1L)
    }), refused, "Rcpp::eval_error")
    # And the next solve runs.
    expect_lt(rel_err(run_sym_fun(function(x, args) A_sym %*% x)$values,
                      eigen(A_sym)$values[1:3]), 1e-10)
})

test_that("an R error that jumps out of a run does not leave later runs refused", {
    # A 0 x 0 dense matrix makes BLAS raise an R error in the middle of the run.
    condition_of(call_entry("eigs_sym", matrix(numeric(0), 0, 0), 0L, 1L, opts_sym(ncv = 2L),
                            TRUE, 1L))
    expect_lt(rel_err(call_entry("eigs_sym", A_sym, n, 3L, opts_sym(ncv = 8L), TRUE, 1L)$values,
                      eigen(A_sym)$values[1:3]), 1e-10)
})

test_that("eigs_fun agrees with eigen() and hands FUN its args unchanged", {
    # The three of largest modulus, by decreasing real part.
    expected <- sort(eigen(A_gen)$values[1:3], decreasing = TRUE)
    res <- run_fun(function(x, M) M %*% x, A_gen)
    expect_lt(rel_err(res$values, expected), 1e-10)
    expect_eigenpairs(A_gen, res$values, res$vectors, scale = 1)

    # A complex pair.
    set.seed(2)
    B <- matrix(rnorm(n * n), n)
    res <- run_fun(function(x, M) M %*% x, B, k = 2L)
    expect_lt(rel_err(sort(res$values), sort(eigen(B)$values[1:2])), 1e-10)
    expect_eigenpairs(B, res$values, res$vectors, scale = 1)

    args_cases <- list(NULL, A_gen, list(M = A_gen, label = "x"), quote(M), quote(M %*% x),
                       new.env(), function() A_gen, expression(1 + 1))
    for (args in args_cases) {
        received <- list()
        FUN <- function(x, a) {
            received[[length(received) + 1L]] <<- a
            A_gen %*% x
        }
        res <- run_fun(FUN, args)
        expect_lt(rel_err(res$values, expected), 1e-10)
        expect_true(all(vapply(received, identical, logical(1), args)))
    }
})

test_that("eigs_fun runs in regular mode whatever workmode says, but needs it", {
    reference <- run_fun(function(x, M) M %*% x, A_gen)
    expect_identical(run_fun(function(x, M) M %*% x, A_gen, workmode = 3L), reference)
    opts <- opts_fun(ncv = 8L)
    opts$workmode <- NULL
    expect_error_exact(call_entry("eigs_fun", function(x, M) M %*% x, A_gen, n, 3L, opts, 6L),
                       "index out of bounds", "Rcpp::index_out_of_bounds")
})

test_that("eigs_fun takes a builtin, and other codes; eigs_gen calls FUN(x, NULL)", {
    d <- c(9, 7, 5, seq(3, 1, length.out = n - 3))
    expect_lt(rel_err(run_fun(`*`, d)$values, d[1:3]), 1e-10)

    expect_identical(run_fun(A_gen, NULL, mattype = 0L),
                     call_entry("eigs_gen", A_gen, n, 3L, opts_gen(ncv = 8L), 0L))

    seen_args <- list()
    FUN <- function(x, args) {
        seen_args[[length(seen_args) + 1L]] <<- args
        A_gen %*% x
    }
    res <- call_entry("eigs_gen", FUN, n, 3L, opts_gen(ncv = 8L), 6L)
    expect_lt(rel_err(res$values, sort(eigen(A_gen)$values[1:3], decreasing = TRUE)), 1e-10)
    expect_true(all(vapply(seen_args, is.null, logical(1))))
})
