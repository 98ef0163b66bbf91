# Runs tests/testthat and prints the closing line "N passed, N failed" from
# testthat's own results. Arguments: an optional filter on test file names.
suppressPackageStartupMessages(library(testthat))
args <- commandArgs(trailingOnly = TRUE)
filter <- if (length(args)) args[[1]] else NULL
testthat::set_max_fails(Inf)

results <- testthat::test_dir("tests/testthat", filter = filter,
                              reporter = testthat::ProgressReporter$new(show_praise = FALSE),
                              stop_on_failure = FALSE, stop_on_warning = FALSE,
                              load_package = "none")

count <- function(kind) {
    sum(vapply(results, function(test) {
        sum(vapply(test$results, function(e) inherits(e, kind), logical(1)))
    }, numeric(1)))
}
passed <- count("expectation_success")
failed <- count("expectation_failure") + count("expectation_error")
skipped <- count("expectation_skip")
cat(sprintf("%d passed, %d failed, %d skipped\n", passed, failed, skipped))
quit(status = if (failed > 0) 1 else 0)
