# Robustness: a sweep of bad inputs over every argument position and option
# of the five entry points, run in child R processes, and focused tests of
# the faults it found and of R errors raised inside the library.
source(test_path("robustness-cases.R"), local = TRUE)

under_asan <- function() nzchar(Sys.getenv("ASAN_OPTIONS"))

# Runs R scripts in fresh R processes, all at once, and waits for them; gives
# each one's exit status and output lines. Outside AddressSanitizer (whose
# shadow memory needs more) the processes run under a 4 GB address-space
# limit, so that a size beyond the machine fails as an allocation error
# instead of exhausting memory. With TOLVANE_CHILD_VALGRIND naming a
# directory, they run under valgrind memcheck with their logs there.
run_children_at_once <- function(codes, timeout = 300) {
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
    limit <- if (under_asan() || nzchar(logs)) "" else "ulimit -v 4000000; "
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
    cases <- sweep_cases()
    batches <- split(seq_along(cases), cut(seq_along(cases), 12, labels = FALSE))
    results <- run_children_at_once(lapply(batches, function(b) sweep_child(min(b), max(b))),
                                    timeout = if (nzchar(Sys.getenv("TOLVANE_CHILD_VALGRIND")))
                                        3000 else 300)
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
        if (!nzchar(Sys.getenv("TOLVANE_CHILD_VALGRIND")) && !under_asan())
            expect_identical(slow, character())
    }
})
