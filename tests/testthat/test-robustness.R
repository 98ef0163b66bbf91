# Robustness: a sweep of bad inputs over every argument position and option
# of the five entry points, run in child R processes, and focused tests of
# the faults it found and of R errors raised inside the library.
# The children run under sh with ulimit and get signals; the sweep's fixtures
# and most children build Matrix objects.
skip_on_os("windows")
skip_if_not_installed("Matrix")
source(test_path("robustness-cases.R"), local = TRUE)

under_asan <- function() nzchar(Sys.getenv("ASAN_OPTIONS"))
under_child_valgrind <- function() nzchar(Sys.getenv("TOLVANE_CHILD_VALGRIND"))

# AddressSanitizer and valgrind need more address space than the tests that
# provoke failed allocations leave their children.
skip_without_address_limit <- function() {
    skip_if(under_asan(), "AddressSanitizer needs more address space than the limit leaves")
    skip_if(under_child_valgrind(), "valgrind needs more address space than the limit leaves")
}

# Runs R scripts in fresh R processes, all at once, and waits for them; gives
# each one's exit status and output lines. Outside AddressSanitizer (whose
# shadow memory needs more) the processes run under an address-space limit
# of limit_kb, so that a size beyond the machine fails as an allocation error
# instead of exhausting memory. With TOLVANE_CHILD_VALGRIND naming a
# directory, they run under valgrind memcheck with their logs there.
run_children_at_once <- function(codes, timeout = if (under_child_valgrind()) 3000 else 300,
                                 limit_kb = 4e6) {
    dir <- tempfile("children")
    dir.create(dir)
    on.exit(unlink(dir, recursive = TRUE))
    logs <- Sys.getenv("TOLVANE_CHILD_VALGRIND")
    r <- function(script) {
        if (!nzchar(logs))
            return(paste(shQuote(file.path(R.home("bin"), "Rscript")), "--vanilla",
                         shQuote(script)))
        tool <- paste("valgrind --leak-check=full --num-callers=30",
                      paste0("--log-file=", file.path(logs, "child-%p.log")))
        paste(shQuote(file.path(R.home("bin"), "R")), "-d", shQuote(tool),
              "--vanilla -q -f", shQuote(script))
    }
    limit <- if (under_asan() || nzchar(logs)) "" else sprintf("ulimit -v %.0f; ", limit_kb)
    files <- lapply(seq_along(codes), function(i) {
        f <- file.path(dir, paste0("child", i, c(".R", ".out", ".status")))
        writeLines(c("suppressPackageStartupMessages(library(Tolvane))", codes[[i]]), f[1])
        command <- sprintf("%stimeout %d %s > %s 2>&1; echo $? > %s", limit, timeout, r(f[1]),
                           shQuote(f[2]), shQuote(f[3]))
        system2("sh", c("-c", shQuote(command)), wait = FALSE)
        f
    })
    deadline <- Sys.time() + timeout + 60
    while (!all(file.exists(vapply(files, `[`, "", 3))) && Sys.time() < deadline) Sys.sleep(0.2)
    lapply(files, function(f) {
        status <- if (file.exists(f[3])) as.integer(readLines(f[3])) else NA_integer_
        list(status = status, output = if (file.exists(f[2])) readLines(f[2]) else character())
    })
}

# A child that runs the sweep's cases first to last, one status line each,
# then checks that the library still solves a problem correctly.
sweep_child <- function(first, last) {
    c(sprintf("source(%s)", deparse(normalizePath(test_path("helper-tolvane.R")))),
      sprintf("source(%s)", deparse(normalizePath(test_path("robustness-cases.R")))),
      "define_sweep_methods()",
      "cases <- sweep_cases()",
      sprintf("for (i in %d:%d) {", first, last),
      "    started <- proc.time()[[3]]",
      "    outcome <- run_sweep_case(cases[[i]])",
      "    cat(sprintf('CASE %d %.1f %s\\n', i, proc.time()[[3]] - started, outcome))",
      "    flush(stdout())",
      "}",
      "S <- sweep_fixture()$S",
      "r <- .Call('eigs_sym', S, 6L, 2L, opts_sym(ncv = 5L), TRUE, 1L, PACKAGE = 'Tolvane')",
      "stopifnot(max(abs(r$values - c(6, -5))) < 1e-8)",
      "cat('SWEEP DONE\\n')")
}

test_that("every bad input of every entry point ends in an R error or a valid result", {
    skip_on_cran()
    cases <- sweep_cases()
    batches <- split(seq_along(cases), cut(seq_along(cases), 12, labels = FALSE))
    results <- run_children_at_once(lapply(batches, function(b) sweep_child(min(b), max(b))))
    for (j in seq_along(batches)) {
        output <- results[[j]]$output
        lines <- grep("^CASE ", output, value = TRUE)
        seen <- as.integer(sub("^CASE (\\d+) .*$", "\\1", lines))
        outcomes <- sub("^CASE \\d+ \\S+ ", "", lines)
        missing <- setdiff(batches[[j]], seen)
        # Cases run in order, so the first one without a line ended the child.
        info <- if (length(missing)) paste("first case without an outcome:",
                                           cases[[missing[1]]]$id, "\n",
                                           paste(tail(output, 20), collapse = "\n"))
        expect_identical(results[[j]]$status, 0L, info = info)
        expect_identical(missing, integer(), info = info)
        expect_true("SWEEP DONE" %in% output, info = paste(tail(output, 5), collapse = "\n"))
        unmet <- unlist(Map(function(i, outcome) {
            case <- cases[[i]]
            if (!sweep_outcome_ok(case$expect, outcome))
                sprintf("%s: expected %s, got %s", case$id, case$expect, outcome)
        }, seen, outcomes))
        expect_identical(unmet, NULL)
        seconds <- as.numeric(sub("^CASE \\d+ (\\S+) .*$", "\\1", lines))
        slow <- vapply(seen[seconds > 20], function(i) cases[[i]]$id, "")
        # A hang shows as a case far slower than the rest; the instrumented builds are slow.
        if (!under_child_valgrind() && !under_asan())
            expect_identical(slow, character())
    }
})

# One child under the address-space limit; fails the test unless it ends
# normally having printed `pattern`.
expect_limited_child_ok <- function(code, pattern, limit_kb = 4e6) {
    res <- run_children_at_once(list(c(
        sprintf("source(%s)", deparse(normalizePath(test_path("helper-tolvane.R")))), code)),
        limit_kb = limit_kb)[[1]]
    output <- paste(res$output, collapse = "\n")
    expect_identical(res$status, 0L, info = output)
    expect_match(output, pattern, fixed = TRUE, info = output)
}

test_that("the general driver refuses k = 2^31 - 1, which dnaupd's own test lets through", {
    # dnaupd compares ncv with k + 1 in 32 bits; for the largest k that wraps,
    # and the run used to write far outside its arrays.
    expect_limited_child_ok(c(
        "set.seed(2); G <- matrix(rnorm(36), 6)",
        "k <- .Machine$integer.max",
        "got <- c(message_of(call_entry('eigs_gen', G, 6L, k, opts_gen(ncv = 5L), 0L)),",
        "         message_of(call_entry('eigs_fun', function(x, args) G %*% x, NULL, 6L, k,",
        "                               opts_fun(ncv = 5L), 6L)))",
        "stopifnot(identical(got, rep('ARPACK/dnaupd: 2 <= ncv - k <= n must be satisfied', 2)))",
        "for (i in 1:20) r <- call_entry('eigs_gen', G, 6L, 2L, opts_gen(ncv = 5L), 0L)",
        "stopifnot(max(abs(sort(Mod(r$values)) - sort(Mod(eigen(G)$values))[5:6])) < 1e-8)",
        "cat('refused\\n')"), "refused")
})

test_that("a k, ncv or n too large is refused without an allocation of its size", {
    skip_without_address_limit()
    # Under a 2 GB limit the 16 GB that these sizes used to allocate first
    # would fail as an allocation; ARPACK's own refusal must come instead, or
    # for an n whose 3 n does not fit 32 bits, the refusal of that count.
    expect_limited_child_ok(c(
        "S <- sym_with_values(c(6, -5, 4, 3, 2, 1)); G <- S + diag(6) * 0.5",
        "big <- .Machine$integer.max",
        "sym <- 'ARPACK/dsaupd: k < ncv <= n must be satisfied'",
        "gen <- 'ARPACK/dnaupd: 2 <= ncv - k <= n must be satisfied'",
        "checks <- list(",
        "  list(quote(call_entry('eigs_sym', S, 6L, big, opts_sym(ncv = 5L), TRUE, 1L)), sym),",
        "  list(quote(call_entry('eigs_sym', S, 6L, 2L, opts_sym(ncv = 46336L), TRUE, 1L)), sym),",
        "  list(quote(call_entry('eigs_gen', G, 6L, 2L, opts_gen(ncv = 26753L), 0L)), gen),",
        "  list(quote(call_entry('svds_sym', S, 6L, big, 1L, 1L, opts_svd(ncv = 5L), 1L)), sym),",
        "  list(quote(call_entry('svds_gen', S, 6L, 6L, 2L, 1L, 1L, opts_svd(ncv = 46336L), 0L)),",
        "       sym),",
        "  list(quote(call_entry('eigs_fun', function(x, args) x, NULL, 715827883L, 2L,",
        "                        opts_fun(), 6L)),",
        "       '3 * n = 2147483649 elements exceeds the limit of 2^31 - 1'),",
        "  list(quote(call_entry('svds_sym', function(x, args) x, big, 2L, 1L, 1L, opts_svd(), 6L)),",
        "       '3 * n = 6442450941 elements exceeds the limit of 2^31 - 1'))",
        "for (check in checks) {",
        "    got <- message_of(eval(check[[1]]))",
        "    if (!identical(got, check[[2]])) stop(deparse(check[[1]]), ' gave ', got)",
        "}",
        "cat('refused by ARPACK\\n')"), "refused by ARPACK", limit_kb = 2e6)
})

test_that("R objects the library makes stay protected while it uses them", {
    # Under gctorture every allocation collects garbage: a converted slot
    # vector used to be collected before it was preserved, and the operator
    # then read freed memory. The arguments are made beforehand, and the byte
    # compiler is turned off before the calls that evaluate R code (as.list,
    # an operator function), which under gctorture are slow to compile.
    expect_limited_child_ok(c(
        "S <- sym_with_values(c(6, -5, 4, 3, 2, 1)); set.seed(2); G <- matrix(rnorm(35), 7)",
        "D <- diag(c(3, 2, 1))",
        "sparse <- function(M) as(as(Matrix(M, sparse = TRUE), 'generalMatrix'), 'CsparseMatrix')",
        "converted <- function(A, index, x) {",
        "    for (s in c('p', index)) attr(A, s) <- as.numeric(attr(A, s))",
        "    attr(A, 'x') <- x(A@x)",
        "    A",
        "}",
        "S10 <- round(10 * S)",
        "largest <- function(M) { e <- eigen(M)$values; sort(e[order(-abs(e))[1:2]], TRUE) }",
        "C <- converted(sparse(S10), 'i', as.integer)",
        "R <- converted(as(sparse(S), 'RsparseMatrix'), 'j', as.complex)",
        "tortured <- function(runs) for (run in runs) {",
        "    gctorture(TRUE)",
        "    result <- do.call(.Call, c(run[[1]], run[[2]], PACKAGE = 'Tolvane'))",
        "    gctorture(FALSE)",
        "    got <- result[[1]]",
        "    if (max(abs(got - run[[3]])) > 1e-8) stop(run[[1]], ' gave ', toString(got))",
        "}",
        "tortured(list(",
        "  list('eigs_sym', list(C, 6L, 2L, opts_sym(ncv = 5L), TRUE, 4L), largest(S10)),",
        "  list('eigs_sym', list(R, 6L, 2L, opts_sym(ncv = 5L, workmode = 3L, sigma = 0.5), TRUE,",
        "                        5L), c(2, 1)),",
        "  list('svds_gen', list(converted(sparse(G), 'i', as.complex), 7L, 5L, 2L, 2L, 2L,",
        "                        opts_svd(ncv = 4L), 4L), svd(G)$d[1:2]),",
        "  list('svds_sym', list(S, 6L, 2L, 2L, 2L, opts_svd(ncv = 5L), 1L), c(6, 5))))",
        "invisible(compiler::enableJIT(0))",
        "tortured(list(",
        "  list('eigs_sym', list(S, 6L, 2L, list2env(opts_sym(ncv = 5L)), TRUE, 1L), c(6, -5)),",
        "  list('eigs_gen', list(S, 6L, 2L, as.pairlist(opts_gen(ncv = 5L)), 0L), c(6, -5)),",
        "  list('eigs_fun', list(function(x, args) D %*% x, NULL, 3L, 1L, opts_fun(ncv = 3L), 6L),",
        "       3)))",
        "cat('protected\\n')"), "protected")
})

test_that("an as.list value that is not a list is refused as a failed conversion", {
    # Reading options from it used to raise R's own error from inside the
    # library, past its clean-up.
    methods <- list(as.list.tolvane_chr = function(x, ...) c(ncv = "5", which = "LM"),
                    as.list.tolvane_pairlist = function(x, ...) as.pairlist(opts_sym()),
                    as.list.tolvane_env = function(x, ...) list2env(opts_sym()),
                    as.list.tolvane_null = function(x, ...) NULL)
    for (name in names(methods)) assign(name, methods[[name]], envir = globalenv())
    on.exit(rm(list = names(methods), envir = globalenv()))
    S <- sym_with_values(c(6, -5, 4, 3, 2, 1))
    for (klass in sub("as.list.", "", names(methods), fixed = TRUE))
        expect_error_exact(call_entry("eigs_sym", S, 6L, 2L, structure(1, class = klass), TRUE,
                                      1L),
                           "could not convert using R function : as.list", "Rcpp::not_compatible")
})

test_that("errors reach R through base's stop, whatever the global environment binds", {
    # The condition's call used to come from whatever sys.calls the global
    # environment saw, run inside a catch block: an error there ended R.
    expect_child_ok(c(
        "S <- matrix(c(2, 1, 1, 2), 2)",
        "sys.calls <- function() stop('not base')",
        "stop <- function(...) cat('the global stop ran\\n')",
        "for (i in 1:3) {",
        "    e <- tryCatch(.Call('eigs_sym', S, 2L, 1L, NULL, TRUE, 1L, PACKAGE = 'Tolvane'),",
        "                  error = function(e) e)",
        "    base::stopifnot(inherits(e, 'Rcpp::index_out_of_bounds'),",
        "                    identical(conditionMessage(e), 'index out of bounds'))",
        "}",
        "sys.calls <- function() 42",
        "e <- tryCatch(.Call('eigs_sym', S, 2L, 1L, NULL, TRUE, 7L, PACKAGE = 'Tolvane'),",
        "              error = function(e) e)",
        "base::stopifnot(inherits(e, 'Rcpp::index_out_of_bounds'))",
        "cat('signalled\\n')"), "signalled")
})

test_that("a long run stops at R's time limit or an interrupt, holding nothing afterwards", {
    # The largest eigenvalues of a long 1-D Laplacian are so close together
    # that a small basis meets no tolerance in any reasonable time: with up to
    # 2^31 - 1 restarts, hours that used to be beyond the reach of an
    # interrupt.
    S <- sym_with_values(c(6, -5, 4, 3, 2, 1))
    L <- laplacian_1d(100000L)
    forever <- .Machine$integer.max
    endless <- list(
        quote(call_entry("eigs_sym", L, nrow(L), 2L, opts_sym(ncv = 5L, tol = 0, maxitr = forever),
                         TRUE, 4L)),
        quote(call_entry("eigs_gen", L, nrow(L), 2L, opts_gen(ncv = 5L, tol = 0, maxitr = forever),
                         4L)),
        quote(call_entry("svds_gen", L[, -1], nrow(L), nrow(L) - 1L, 2L, 1L, 1L,
                         opts_svd(ncv = 4L, tol = 0, maxitr = forever), 4L)))
    for (run in endless) {
        started <- proc.time()[[3]]
        setTimeLimit(elapsed = 0.5, transient = TRUE)
        e <- condition_of(eval(run))
        setTimeLimit()
        expect_match(conditionMessage(e), "reached elapsed time limit", fixed = TRUE)
        expect_lt(proc.time()[[3]] - started, 10)
    }
    r <- call_entry("eigs_sym", S, 6L, 2L, opts_sym(ncv = 5L), TRUE, 1L)
    expect_lt(max(abs(r$values - c(6, -5))), 1e-8)

    # A user's interrupt, sent by this process to a child in the middle of
    # such a run; the child goes on to solve the next problem.
    dir <- tempfile("interrupt")
    dir.create(dir)
    on.exit(unlink(dir, recursive = TRUE), add = TRUE)
    script <- file.path(dir, "child.R")
    out <- file.path(dir, "out")
    writeLines(c(
        sprintf("source(%s)", deparse(normalizePath(test_path("helper-tolvane.R")))),
        "set.seed(1); A <- crossprod(matrix(rnorm(200 * 200), 200))",
        "L <- laplacian_1d(100000L)",
        "opts <- opts_gen(ncv = 10L, tol = 0, maxitr = .Machine$integer.max)",
        "cat('ready', Sys.getpid(), '\\n')",
        "r <- tryCatch(call_entry('eigs_gen', L, nrow(L), 3L, opts, 4L),",
        "              interrupt = function(i) 'interrupted')",
        "cat(r, '\\n')",
        "r <- call_entry('eigs_sym', A, 200L, 2L, opts_sym(), TRUE, 1L)",
        "stopifnot(max(abs(r$values - eigen(A, only.values = TRUE)$values[1:2])) < 1e-6)",
        "cat('solved after the interrupt\\n')"), script)
    system2(file.path(R.home("bin"), "Rscript"), c("--vanilla", shQuote(script)), stdout = out,
            stderr = out, wait = FALSE)
    output <- function() if (file.exists(out)) readLines(out, warn = FALSE) else character()
    wait_for <- function(pattern, seconds) {
        deadline <- Sys.time() + seconds
        while (!any(grepl(pattern, output())) && Sys.time() < deadline) Sys.sleep(0.1)
        any(grepl(pattern, output()))
    }
    expect_true(wait_for("^ready", 60), info = paste(output(), collapse = "\n"))
    pid <- as.integer(sub("^ready ([0-9]+).*$", "\\1", grep("^ready", output(), value = TRUE)))
    Sys.sleep(0.5)
    tools::pskill(pid, tools::SIGINT)
    finished <- wait_for("solved after the interrupt", 30)
    if (!finished) tools::pskill(pid, tools::SIGKILL)
    expect_true(finished, info = paste(output(), collapse = "\n"))
    expect_true("interrupted " %in% output())
})

test_that("every warning the library issues can become an error without leaking", {
    # Each warning goes through R's warning function under unwind protection;
    # a warning turned into an error (by options(warn = 2) or a calling
    # handler that stops) unwinds the call as an exception, so the operator,
    # the driver and the option list are released. Each path runs many times;
    # the memory of the child and R's cell counts must not grow.
    expect_limited_child_ok(c(
        "rss <- function() as.numeric(gsub('[^0-9]', '', grep('^VmRSS',",
        "                              readLines('/proc/self/status'), value = TRUE)))",
        "A <- sym_with_values(c(100, -60, seq(1, 1.2, length.out = 98)), seed = 3)",
        "B <- sym_with_values(seq(1, 2, length.out = 100), seed = 3)",
        "set.seed(4); big <- crossprod(matrix(rnorm(300 * 300), 300))",
        "dgC <- as(as(Matrix(A, sparse = TRUE), 'generalMatrix'), 'CsparseMatrix')",
        "attr(dgC, 'x') <- dgC@x + 1i",
        "assign('as.list.tolvane_warning', function(x, ...) {",
        "    warning('converted with a warning'); opts_sym() }, envir = globalenv())",
        "warning_fun <- function(x, args) { warning('the operator warned'); as.vector(A %*% x) }",
        "complex_fun <- function(x, args) as.vector(A %*% x) + 1i",
        "# Each path: the warning it raises first or on its own, and a call.",
        "paths <- list(",
        "  list('maximum number of iterations', quote(call_entry('eigs_sym', big, 300L, 3L,",
        "       opts_sym(ncv = 8L, maxitr = 1L, workmode = 3L, sigma = 1), TRUE, 1L))),",
        "  list('maximum number of iterations', quote(call_entry('eigs_gen', B, 100L, 5L,",
        "       opts_gen(ncv = 8L, maxitr = 1L), 0L))),",
        "  list('no converged eigenvalues found', quote(call_entry('eigs_sym', B, 100L, 5L,",
        "       opts_sym(ncv = 8L, maxitr = 1L), TRUE, 1L))),",
        "  list('no converged eigenvalues found', quote(call_entry('eigs_gen', B, 100L, 5L,",
        "       opts_gen(ncv = 8L, maxitr = 1L), 0L))),",
        "  list('eigenvalues converged, less than k', quote(call_entry('eigs_sym', A, 100L, 5L,",
        "       opts_sym(ncv = 8L, maxitr = 2L), TRUE, 1L))),",
        "  list('eigenvalues converged, less than k', quote(call_entry('eigs_gen', B, 100L, 5L,",
        "       opts_gen(ncv = 8L, maxitr = 1L, retvec = FALSE), 0L))),",
        "  list('eigenvalues converged, less than k', quote(call_entry('eigs_gen', A, 100L, 5L,",
        "       opts_gen(ncv = 8L, maxitr = 2L), 0L))),",
        "  list('singular values converged, less than k', quote(call_entry('svds_sym', A, 100L,",
        "       5L, 3L, 3L, opts_svd(ncv = 8L, maxitr = 2L), 1L))),",
        "  list('no converged singular values found', quote(call_entry('svds_gen', B, 100L,",
        "       100L, 5L, 3L, 3L, opts_svd(ncv = 8L, maxitr = 1L), 0L))),",
        "  list('NAs introduced by coercion', quote(call_entry('eigs_sym', A, 100L, 1e10,",
        "       opts_sym(), TRUE, 1L))),",
        "  list('imaginary parts discarded', quote(call_entry('eigs_sym', A, 100L, 2 + 1i,",
        "       opts_sym(), TRUE, 1L))),",
        "  list('imaginary parts discarded', quote(call_entry('eigs_sym', dgC, 100L, 2L,",
        "       opts_sym(workmode = 3L, sigma = 0.5), TRUE, 4L))),",
        "  list('converted with a warning', quote(call_entry('eigs_sym', A, 100L, 2L,",
        "       structure(1, class = 'tolvane_warning'), TRUE, 1L))),",
        "  list('the operator warned', quote(call_entry('eigs_fun', warning_fun, NULL, 100L, 2L,",
        "       opts_fun(), 6L))),",
        "  list('imaginary parts discarded', quote(call_entry('svds_sym', complex_fun, 100L, 2L,",
        "       1L, 1L, opts_svd(), 6L))))",
        "# The first warning matching the pattern stops the call; others are muffled.",
        "stop_at <- function(pattern, expr) withCallingHandlers(expr, warning = function(w) {",
        "    if (grepl(pattern, conditionMessage(w), fixed = TRUE)) stop('stopped: ', conditionMessage(w))",
        "    invokeRestart('muffleWarning')",
        "})",
        "run_path <- function(path) {",
        "    for (mode in c('handler', 'warn = 2')) {",
        "        old <- options(warn = if (mode == 'warn = 2') 2 else 0)",
        "        e <- tryCatch({ if (mode == 'handler') stop_at(path[[1]], eval(path[[2]]))",
        "                        else eval(path[[2]]); NULL }, error = function(e) e)",
        "        options(old)",
        "        if (is.null(e)) stop('no error from ', deparse(path[[2]])[1], ' with ', mode)",
        "        if (mode == 'handler' && !grepl(path[[1]], conditionMessage(e), fixed = TRUE))",
        "            stop('the wrong error from ', deparse(path[[2]])[1], ': ', conditionMessage(e))",
        "    }",
        "    r <- call_entry('eigs_sym', A, 100L, 2L, opts_sym(), TRUE, 1L)",
        "    stopifnot(max(abs(r$values - c(100, -60))) < 1e-8)",
        "}",
        "for (i in 1:3) for (path in paths) run_path(path)",
        "invisible(gc()); cells0 <- gc()[, 1]; rss0 <- rss()",
        "for (i in 1:25) for (path in paths) run_path(path)",
        "invisible(gc()); cells1 <- gc()[, 1]; rss1 <- rss()",
        "cat(sprintf('growth: %.0f kB, %.0f cons cells, %.0f vector cells\\n', rss1 - rss0,",
        "            cells1[1] - cells0[1], cells1[2] - cells0[2]))",
        "stopifnot(cells1[1] - cells0[1] < 200, cells1[2] - cells0[2] < 10000)",
        # valgrind and AddressSanitizer hold freed blocks back from reuse.
        sprintf("stopifnot(%s || rss1 - rss0 < 20000)", under_child_valgrind() || under_asan()),
        "cat('unwound\\n')"), "unwound")
})

test_that("an allocation that fails ends the call with an R error and releases everything", {
    skip_without_address_limit()
    # The Lanczos basis of n = 2e7 and ncv = 100 is 2e9 doubles, within the
    # 32-bit count but far beyond a 3 GB address space: R refuses the
    # allocation inside the driver's constructor. The 640 MB of ARPACK work
    # arrays made before it must be freed each time, or a later try would
    # fail earlier and differently; likewise for a C++ allocation.
    expect_limited_child_ok(c(
        "n <- 20000000L",
        "A <- new('dgCMatrix', Dim = c(n, n), p = integer(n + 1), i = integer(), x = numeric())",
        "for (i in 1:6) {",
        "    e <- tryCatch(call_entry('eigs_sym', A, n, 2L, opts_sym(ncv = 100L), TRUE, 4L),",
        "                  error = function(e) e)",
        "    stopifnot(grepl('cannot allocate vector of size', conditionMessage(e)))",
        "}",
        "# The general driver's scratch array of max(m, n) doubles for a sparse matrix of",
        "# 2^31 - 1 rows and 2 columns is 16 GB: the C++ allocation fails instead.",
        "m <- .Machine$integer.max",
        "tall <- new('dgCMatrix', Dim = c(m, 2L), p = c(0L, 1L, 2L), i = c(0L, 1L), x = c(1, 2))",
        "for (i in 1:6) {",
        "    e <- tryCatch(call_entry('svds_gen', tall, m, 2L, 1L, 1L, 1L, opts_svd(ncv = 2L), 4L),",
        "                  error = function(e) e)",
        "    stopifnot(inherits(e, 'std::bad_alloc'))",
        "}",
        "S <- sym_with_values(c(6, -5, 4, 3, 2, 1))",
        "r <- call_entry('eigs_sym', S, 6L, 2L, opts_sym(ncv = 5L), TRUE, 1L)",
        "stopifnot(max(abs(r$values - c(6, -5))) < 1e-8)",
        "cat('allocations refused\\n')"), "allocations refused", limit_kb = 3e6)
})
