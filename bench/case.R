# Runs one benchmark case in its own R process, printing a progress line as
# each timed run ends, and writes its figures (a list, as dput text) to a
# file; on an error it writes the error message there instead. Arguments:
# case name, number of runs, result file, and "tolvane-only" to time Tolvane
# alone (the run under a second BLAS).
args <- commandArgs(trailingOnly = TRUE)
name <- args[[1]]
reps <- as.integer(args[[2]])
result_file <- args[[3]]
time_peer <- !identical(args[4], "tolvane-only")
options(error = function() {
    dput(paste("FAILED:", sub("^Error[^:]*: ", "", trimws(geterrmessage()))), result_file)
    quit(status = 1)
})
source("bench/cases.R")

# The BLAS and LAPACK this process loaded, which the figures belong to.
libraries <- list(blas = extSoftVersion()[["BLAS"]], lapack = La_library())
progress <- function(...) {
    cat(sprintf(...), "\n", sep = "")
    flush(stdout())
}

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
    progress("  %s run 1/1: tolvane %.3f s", name, t)
    dput(c(list(
        label = "memory: sparse eigs_sym, peak RSS of the call vs the size of A",
        size = sprintf("%d x %d, %d nnz", n, n, length(A@x)), k = k, niter = r$niter,
        tolvane = t, peer = NA, limit = NA, extra_mb = peak - before,
        size_a_mb = size_a, workspace_mb = workspace, peak_mb = peak), libraries), result_file)
    quit(status = 0)
}

case <- cases[[name]]()
if (!time_peer) case$peer <- NULL
times <- matrix(NA_real_, reps, 2)
for (i in seq_len(reps)) {
    times[i, 1] <- elapsed(case$tolvane)
    if (!is.null(case$peer)) times[i, 2] <- elapsed(case$peer)
    progress("  %s run %d/%d: tolvane %.3f s, peer %s", name, i, reps, times[i, 1],
             if (is.null(case$peer)) "-" else sprintf("%.3f s", times[i, 2]))
}
# One operator application, timed over enough repetitions to be measurable.
count <- 1L
repeat {
    t <- elapsed(function() for (i in seq_len(count)) case$product())
    if (t > 0.5 || count >= 4096L) break
    count <- count * 4L
}
product <- t / count
dput(c(list(
    label = case$label, size = case$size, k = case$k, niter = case$niter,
    tolvane = median(times[, 1]), peer = median(times[, 2]), limit = product * case$niter,
    peak_mb = peak_rss_mb(), note = case$note), libraries), result_file)
