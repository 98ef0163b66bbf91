# Runs tests/testthat and prints the closing line "N passed, N failed, N
# skipped" from testthat's own counts. Arguments: an optional filter on test
# file names. The tests run as R CMD check runs them (test_check): the
# installed package attached, each file evaluated in a child of the package
# namespace, so that a base function masks a suggested package's generic of
# the same name here exactly as it does there. A developer's run is not a
# CRAN run: NOT_CRAN is set unless the caller set it.
suppressPackageStartupMessages(library(testthat))
if (!nzchar(Sys.getenv("NOT_CRAN"))) Sys.setenv(NOT_CRAN = "true")
args <- commandArgs(trailingOnly = TRUE)
filter <- if (length(args)) args[[1]] else NULL
testthat::set_max_fails(Inf)

# The progress reporter's counts, not the result list's: a skip outside
# test_that (a whole file skipped) reaches only the reporter.
reporter <- testthat::ProgressReporter$new(show_praise = FALSE)
testthat::test_dir("tests/testthat", filter = filter, reporter = reporter,
                   stop_on_failure = FALSE, stop_on_warning = FALSE,
                   package = "Tolvane", load_package = "installed")
cat(sprintf("%d passed, %d failed, %d skipped\n", reporter$n_ok, reporter$n_fail,
            reporter$n_skip))
quit(status = if (reporter$n_fail > 0) 1 else 0)
