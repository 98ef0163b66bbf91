# What the function operator costs per evaluation of FUN, beyond FUN itself.
#
# For each case eigs_fun runs a solve with an R function FUN; the number of
# evaluations of FUN in that solve is counted in a separate, identical solve.
# The library's own cost per evaluation is the solve's time per evaluation
# minus the time of one call of the same FUN from an R loop: it covers the
# guarded evaluation, the vector handed to FUN and the copies, and ARPACK's
# and the driver's work between two products, and shares out the fixed cost
# of one entry call. For reference, eigs_gen runs the same solve with the
# built-in dense operator on the matrix FUN applies; its time per product is
# ARPACK's and the driver's work plus one BLAS product, so the difference
# between the two solves per product is what calling R costs instead of BLAS.
# Where FUN and the BLAS product cost next to nothing (the first case), that
# difference less FUN's own time is the guarded evaluation itself.
#
# Solves and loops are timed in alternation and the least time of each is
# kept, so that a machine busy with other work skews both alike.
#
# Run from the package root once the package is installed in .Rlib:
#   R_LIBS=.Rlib Rscript bench/function_operator.R
suppressPackageStartupMessages(library(Tolvane))

min_seconds <- 0.5
rounds <- 4L

# Seconds per run of f, over repeated runs lasting at least min_seconds.
seconds_per_run <- function(f) {
    runs <- 0L
    start <- proc.time()[["elapsed"]]
    repeat {
        f()
        runs <- runs + 1L
        elapsed <- proc.time()[["elapsed"]] - start
        if (elapsed >= min_seconds) return(elapsed / runs)
    }
}

# A function timing `calls` calls of FUN(x, args) from an R loop.
loop_of <- function(FUN, args, n, calls) {
    x <- rnorm(n)
    function() for (i in seq_len(calls)) FUN(x, args)
}

opts <- list(ncv = 20L, which = "LM", workmode = 1L, sigmar = 0, sigmai = 0, tol = 1e-10,
             maxitr = 5000L, retvec = TRUE)

solver <- function(case, FUN = case$FUN) {
    function() .Call("eigs_fun", FUN, case$args, case$n, case$k, opts, 6L, PACKAGE = "Tolvane")
}

builtin_solver <- function(case) {
    function() .Call("eigs_gen", case$matrix, case$n, case$k, opts, 0L, PACKAGE = "Tolvane")
}

count_evaluations <- function(case) {
    calls <- 0L
    solver(case, function(x, args) {
        calls <<- calls + 1L
        case$FUN(x, args)
    })()
    calls
}

set.seed(1)
spectrum <- function(n) c(seq(1, 2, length.out = n - 5), 3:7)
d50 <- spectrum(50L)
d2000 <- spectrum(2000L)
M300 <- matrix(rnorm(300 * 300), 300)
M1000 <- matrix(rnorm(1000 * 1000), 1000)

cases <- list(
    list(name = "scaling d * x, n = 50 (FUN costs next to nothing)", n = 50L, k = 3L, FUN = function(x, args) d50 * x, args = NULL, matrix = diag(d50)),
    list(name = "tridiagonal product in R, n = 2000", n = 2000L, k = 3L,
         FUN = function(x, args) {
             y <- d2000 * x
             y[-1] <- y[-1] - 0.1 * x[-2000L]
             y[-2000L] <- y[-2000L] - 0.1 * x[-1]
             y
         }, args = NULL, matrix = NULL),
    list(name = "dense product M %*% x, n = 300", n = 300L, k = 5L,
         FUN = function(x, M) M %*% x, args = M300, matrix = M300),
    list(name = "dense product M %*% x, n = 1000", n = 1000L, k = 5L,
         FUN = function(x, M) M %*% x, args = M1000, matrix = M1000))

rows <- lapply(cases, function(case) {
    evaluations <- count_evaluations(case)
    solve <- solver(case)
    builtin <- if (is.null(case$matrix)) function() NULL else builtin_solver(case)
    loop <- loop_of(case$FUN, case$args, case$n, evaluations)
    # The built-in run takes as many products as the function run, up to the
    # difference in ARPACK's count of iterations.
    products <- if (is.null(case$matrix)) NA else builtin()$niter + evaluations - solve()$niter
    times <- replicate(rounds, c(solve = seconds_per_run(solve),
                                 loop = seconds_per_run(loop),
                                 builtin = seconds_per_run(builtin)))
    best <- apply(times, 1, min)
    per_evaluation <- best[["solve"]] / evaluations
    per_call <- best[["loop"]] / evaluations
    per_product <- best[["builtin"]] / products
    data.frame(case = case$name, evaluations = evaluations,
               fun_from_r_loop = 1e6 * per_call,
               solve_per_evaluation = 1e6 * per_evaluation,
               library_own = 1e6 * (per_evaluation - per_call),
               own_over_r_loop = (per_evaluation - per_call) / per_call,
               builtin_per_product = 1e6 * per_product,
               function_over_builtin = 1e6 * (per_evaluation - per_product))
})
result <- do.call(rbind, rows)

cat("Function operator: the library's own cost per evaluation of FUN, in microseconds\n")
cat("library_own = solve_per_evaluation - fun_from_r_loop\n")
cat("function_over_builtin = solve_per_evaluation - builtin_per_product\n\n")
for (i in seq_len(nrow(result))) {
    r <- result[i, ]
    cat(sprintf("%s\n  evaluations per solve %d\n", r$case, r$evaluations))
    cat(sprintf("  FUN from an R loop %10.2f   solve per evaluation %10.2f\n",
                r$fun_from_r_loop, r$solve_per_evaluation))
    cat(sprintf("  library's own      %10.2f   own / R loop          %9.2f\n",
                r$library_own, r$own_over_r_loop))
    cat(sprintf("  built-in per product %8.2f   function over built-in %8.2f\n\n",
                r$builtin_per_product, r$function_over_builtin))
}
cat("own / R loop <= 2 in", sum(result$own_over_r_loop <= 2), "of", nrow(result), "cases\n")
cat(sprintf("guarded evaluation per product (first case, function over built-in - R loop): %.2f\n",
            result$function_over_builtin[1] - result$fun_from_r_loop[1]))
