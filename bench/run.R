# Runs every benchmark case, each in its own R process whose progress lines
# stream as its timed runs end, and prints a Markdown table. Settings, from
# the environment:
#   TOLVANE_BENCH_REPS      timed runs per case (default 5)
#   TOLVANE_BENCH_CASES     a comma-separated subset of the cases
#   TOLVANE_BENCH_BLAS_DIR  a directory holding another libblas.so.3 (and
#                           liblapack.so.3): each case runs a second time,
#                           Tolvane alone, with that directory first on the
#                           library search path, for a second Tolvane column
#   TOLVANE_BENCH_OUT       a file for the table
# A full run (neither REPS nor CASES set) also writes bench/results.md unless
# TOLVANE_BENCH_OUT names another file; a limited run never does.
reps <- as.integer(Sys.getenv("TOLVANE_BENCH_REPS", "5"))
all_cases <- c("dense_sym", "dense_gen", "sparse_gen", "sparse_sym_lm", "sparse_sym_shift",
               "sparse_svd", "function_op", "memory")
chosen <- Sys.getenv("TOLVANE_BENCH_CASES", paste(all_cases, collapse = ","))
chosen <- strsplit(chosen, ",")[[1]]
unknown <- setdiff(chosen, all_cases)
if (length(unknown)) stop("no such case: ", paste(unknown, collapse = ", "))
limited <- nzchar(Sys.getenv("TOLVANE_BENCH_REPS")) || nzchar(Sys.getenv("TOLVANE_BENCH_CASES"))
committed <- "bench/results.md"
out <- Sys.getenv("TOLVANE_BENCH_OUT", if (limited) "" else committed)
if (limited && nzchar(out) && normalizePath(out, mustWork = FALSE) ==
    normalizePath(committed, mustWork = FALSE))
    stop("a limited run does not write ", committed, "; name another TOLVANE_BENCH_OUT")
blas_dir <- Sys.getenv("TOLVANE_BENCH_BLAS_DIR")
if (nzchar(blas_dir)) {
    blas_dir <- normalizePath(blas_dir, mustWork = TRUE)
    if (!file.exists(file.path(blas_dir, "libblas.so.3")))
        stop("no libblas.so.3 in TOLVANE_BENCH_BLAS_DIR ", blas_dir)
}

rscript <- file.path(R.home("bin"), "Rscript")
failed <- function(name, why) {
    list(label = paste(name, why), size = "-", k = NA_integer_, tolvane = NA, peer = NA,
         niter = NA_integer_, limit = NA, peak_mb = NA, blas = NA, lapack = NA)
}

# One case in a child process; its figures, or a row saying why there are none.
# R's start-up script puts R_LD_LIBRARY_PATH (R's own lib and the system
# library directory) ahead of LD_LIBRARY_PATH, so another BLAS goes at the
# head of that.
run_case <- function(name, blas_dir = "") {
    result_file <- tempfile("bench-case")
    on.exit(unlink(result_file))
    env <- character()
    if (nzchar(blas_dir)) {
        path <- paste(c(blas_dir, Sys.getenv("LD_LIBRARY_PATH")), collapse = ":")
        env <- paste0(c("R_LD_LIBRARY_PATH=", "LD_LIBRARY_PATH="), shQuote(path))
    }
    status <- system2(rscript, c("bench/case.R", name, reps, shQuote(result_file),
                                 if (nzchar(blas_dir)) "tolvane-only"),
                      stdout = "", stderr = "", env = env)
    value <- if (file.exists(result_file)) dget(result_file)
    if (is.character(value)) return(failed(name, value))
    if (!is.list(value)) return(failed(name, sprintf("FAILED: exit status %d", status)))
    if (nzchar(blas_dir) && !startsWith(value$blas, blas_dir))
        return(failed(name, paste("FAILED: the BLAS loaded was", value$blas)))
    value
}

results <- list()
second <- list()
for (name in chosen) {
    cat(sprintf("[%s] %s\n", format(Sys.time(), "%H:%M:%S"), name))
    results[[name]] <- run_case(name)
    if (nzchar(blas_dir)) {
        cat(sprintf("[%s] %s, BLAS from %s\n", format(Sys.time(), "%H:%M:%S"), name, blas_dir))
        second[[name]] <- run_case(name, blas_dir)
    }
}

fmt <- function(x, digits = 3) {
    ifelse(is.na(x), "-", trimws(formatC(x, digits = digits, format = "fg")))
}
rows <- vapply(chosen, function(name) {
    r <- results[[name]]
    ratio <- r$tolvane / r$peer
    memory <- if (is.na(r$peak_mb)) "-" else if (!is.null(r$extra_mb))
        sprintf("%.0f MB peak, %.0f MB above before the call (A: %.0f MB, ARPACK arrays and result: %.0f MB)",
                r$peak_mb, r$extra_mb, r$size_a_mb, r$workspace_mb)
    else sprintf("%.0f MB", r$peak_mb)
    count <- function(x) if (is.na(x)) "-" else x
    cells <- c(r$label, r$size, count(r$k), fmt(r$tolvane), fmt(r$peer), fmt(ratio),
               count(r$niter), fmt(r$limit), fmt(r$tolvane / r$limit))
    if (nzchar(blas_dir)) {
        b <- second[[name]]
        label <- if (grepl("FAILED", b$label)) sub(paste0("^", name, " "), "", b$label)
                 else fmt(b$tolvane)
        cells <- c(cells, label, fmt(r$tolvane / b$tolvane))
    }
    paste0("| ", paste(c(cells, memory), collapse = " | "), " |")
}, character(1))

# The libraries each set of runs loaded, as the children reported them.
loaded <- function(set) {
    ok <- Filter(function(r) !is.na(r$blas), set)
    if (!length(ok)) return("no case ran")
    sprintf("BLAS %s, LAPACK %s", ok[[1]]$blas, ok[[1]]$lapack)
}
settings <- c(if (nzchar(Sys.getenv("TOLVANE_BENCH_CASES"))) "TOLVANE_BENCH_CASES",
              if (nzchar(Sys.getenv("TOLVANE_BENCH_REPS"))) "TOLVANE_BENCH_REPS",
              if (nzchar(blas_dir)) "TOLVANE_BENCH_BLAS_DIR")
settings <- if (length(settings))
    paste0(" with ", paste(sprintf("%s=%s", settings, Sys.getenv(settings)), collapse = ", "))
header <- c("case", "size", "k", "Tolvane", "peer", "Tolvane/peer", "niter",
            "limit (niter products)", "Tolvane/limit",
            if (nzchar(blas_dir)) c("Tolvane, BLAS b", "speed-up with BLAS b"), "peak memory")
table <- c(
    sprintf("Tolvane benchmarks, %s, %d timed runs per case (medians, seconds; Tolvane and peer interleaved).",
            format(Sys.Date()), reps),
    "",
    sprintf("Made by `bash bench/run.sh`%s; %s; %d cores.", if (is.null(settings)) "" else settings,
            R.version.string, parallel::detectCores()),
    "",
    paste0(if (nzchar(blas_dir)) "BLAS a (all columns but the two of BLAS b): ",
           loaded(results), "."),
    if (nzchar(blas_dir)) c("", paste0("BLAS b: ", loaded(second), ".")),
    "",
    "\"limit\" is niter times the median time of one application of the operator ARPACK iterates with (Matrix's own `A %*% x`, `crossprod(A, A %*% x)`, or a solve with Matrix's sparse LU factors); the peak memory of each case is the peak RSS of its own R process.",
    "",
    paste0("| ", paste(header, collapse = " | "), " |"),
    paste0("|", strrep("---|", length(header))),
    rows)
notes <- unlist(lapply(chosen, function(name) {
    r <- results[[name]]
    if (!is.null(r$note)) sprintf("- %s: %s", r$label, r$note)
}))
if (length(notes)) table <- c(table, "", notes)
if (nzchar(out)) writeLines(table, out)
cat("", table, sep = "\n")
