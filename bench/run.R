# Runs every benchmark case, each in its own R process, and writes a Markdown
# table to stdout and to bench/results.md. Set TOLVANE_BENCH_REPS for the
# number of timed runs per case (default 5) and TOLVANE_BENCH_CASES to a
# comma-separated subset.
reps <- as.integer(Sys.getenv("TOLVANE_BENCH_REPS", "5"))
all_cases <- c("dense_sym", "dense_gen", "sparse_sym_lm", "sparse_sym_shift", "sparse_svd",
               "function_op", "memory")
chosen <- Sys.getenv("TOLVANE_BENCH_CASES", paste(all_cases, collapse = ","))
chosen <- strsplit(chosen, ",")[[1]]

blas <- sessionInfo()$BLAS
lapack <- La_library()
rscript <- file.path(R.home("bin"), "Rscript")
results <- list()
for (name in chosen) {
    cat(sprintf("[%s] %s\n", format(Sys.time(), "%H:%M:%S"), name))
    out <- system2(rscript, c("bench/case.R", name, reps), stdout = TRUE, stderr = TRUE)
    cat(grep("^RESULT", out, value = TRUE, invert = TRUE), sep = "\n")
    line <- grep("^RESULT", out, value = TRUE)
    results[[name]] <- if (length(line)) eval(parse(text = sub("^RESULT ", "", line)))
                       else list(label = paste(name, "FAILED:", tail(out, 1)), size = "-",
                                 k = NA_integer_, tolvane = NA, peer = NA, niter = NA_integer_,
                                 limit = NA, peak_mb = NA)
}

fmt <- function(x, digits = 3) ifelse(is.na(x), "-", formatC(x, digits = digits, format = "fg"))
rows <- vapply(results, function(r) {
    ratio <- r$tolvane / r$peer
    memory <- if (is.na(r$peak_mb)) "-" else if (!is.null(r$extra_mb))
        sprintf("%.0f MB peak, %.0f MB above before the call (A: %.0f MB, ARPACK arrays and result: %.0f MB)",
                r$peak_mb, r$extra_mb, r$size_a_mb, r$workspace_mb)
    else sprintf("%.0f MB", r$peak_mb)
    sprintf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |", r$label, r$size, r$k,
            fmt(r$tolvane), fmt(r$peer), fmt(ratio), r$niter, fmt(r$limit),
            fmt(r$tolvane / r$limit), memory)
}, character(1))
table <- c(
    sprintf("Tolvane benchmarks, %s, %d timed runs per case (medians, seconds; Tolvane and peer interleaved).",
            format(Sys.Date()), reps),
    "",
    sprintf("BLAS: %s; LAPACK: %s; %s; %d cores.", blas, lapack, R.version.string,
            parallel::detectCores()),
    "",
    "| case | size | k | Tolvane | peer | Tolvane/peer | niter | limit (niter products) | Tolvane/limit | peak memory |",
    "|---|---|---|---|---|---|---|---|---|---|",
    rows)
writeLines(table, "bench/results.md")
cat("", table, sep = "\n")
