# Runs one benchmark case in its own R process and prints its figures as one
# line "RESULT <dput of a list>". Arguments: case name, number of runs.
args <- commandArgs(trailingOnly = TRUE)
name <- args[[1]]
reps <- as.integer(args[[2]])
source("bench/cases.R")

elapsed <- function(f) {
    invisible(gc())
    system.time(f())[["elapsed"]]
}
peak_rss_mb <- function() {
    status <- readLines("/proc/self/status")
    as.numeric(gsub("[^0-9]", "", grep("^VmHWM", status, value = TRUE))) / 1024
}

if (name == "memory") {
    # Peak memory of one sparse solve beyond what R held before it, against
    # the size of the matrix: a copy of A would add at least its size.
    n <- 1000000L; k <- 5L; ncv <- 12L
    A <- sparse_sym(n, 2e7)
    opts <- sym_opts(ncv = ncv)
    invisible(gc())
    before <- as.numeric(gsub("[^0-9]", "", grep("^VmRSS", readLines("/proc/self/status"),
                                                 value = TRUE))) / 1024
    writeLines("5", "/proc/self/clear_refs")  # restart the peak count from here
    t <- elapsed(function() r <<- .Call("eigs_sym", A, n, k, opts, TRUE, 4L,
                                        PACKAGE = "Tolvane"))
    peak <- peak_rss_mb()
    check(residual_ok(A, r$values, r$vectors, 1e-8), "memory case residuals")
    size_a <- as.numeric(object.size(A)) / 2^20
    workspace <- 8 * n * (ncv + 4 + k) / 2^20  # V, resid, workd, the result
    cat("RESULT", deparse(list(
        label = "memory: sparse eigs_sym, peak RSS of the call vs the size of A",
        size = sprintf("%d x %d, %d nnz", n, n, length(A@x)), k = k, niter = r$niter,
        tolvane = t, peer = NA, limit = NA, extra_mb = peak - before,
        size_a_mb = size_a, workspace_mb = workspace, peak_mb = peak),
        width.cutoff = 500L), "\n")
    quit(status = 0)
}

case <- cases[[name]]()
times <- matrix(NA_real_, reps, 2)
for (i in seq_len(reps)) {
    times[i, 1] <- elapsed(case$tolvane)
    if (!is.null(case$peer)) times[i, 2] <- elapsed(case$peer)
    cat(sprintf("  %s run %d/%d: tolvane %.3f s, peer %s\n", name, i, reps, times[i, 1],
                if (is.null(case$peer)) "-" else sprintf("%.3f s", times[i, 2])))
}
# One operator application, timed over enough repetitions to be measurable.
count <- 1L
repeat {
    t <- elapsed(function() for (i in seq_len(count)) case$product())
    if (t > 0.5 || count >= 4096L) break
    count <- count * 4L
}
product <- t / count
cat("RESULT", deparse(list(
    label = case$label, size = case$size, k = case$k, niter = case$niter,
    tolvane = median(times[, 1]), peer = median(times[, 2]), limit = product * case$niter,
    peak_mb = peak_rss_mb()), width.cutoff = 500L), "\n")
