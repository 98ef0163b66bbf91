# The table of the robustness sweep: every argument position and option key
# of the five entry points, each paired with the values a caller may pass by
# mistake. Sourced by the parent test and by its child processes, after
# helper-tolvane.R; both build the same cases in the same order.

# Small fixtures: a symmetric and a general 6 x 6 matrix, a tall and a wide
# general one, and the Matrix-package objects made from them.
sweep_fixture <- function() {
    S <- sym_with_values(c(6, -5, 4, 3, 2, 1))
    set.seed(2)
    G <- matrix(rnorm(36), 6)
    tall <- matrix(rnorm(35), 7)
    list(S = S, G = G, tall = tall, wide = t(tall))
}

# One call of an entry point: its arguments by position name, and what the
# sweep accepts as its end ("error", "value", "any", or an exact message).
sweep_case <- function(id, entry, args, expect = "any") {
    list(id = id, entry = entry, args = args, expect = expect)
}

entry_positions <- list(
    eigs_sym = c("A", "n", "k", "params", "lower", "mattype"),
    eigs_gen = c("A", "n", "k", "params", "mattype"),
    eigs_fun = c("FUN", "args", "n", "k", "params", "mattype"),
    svds_sym = c("A", "n", "k", "nu", "nv", "params", "mattype"),
    svds_gen = c("A", "m", "n", "k", "nu", "nv", "params", "mattype"))

# Valid calls, one or more per entry point, that the table perturbs one
# argument or one option at a time.
sweep_bases <- function(fx) {
    S <- fx$S
    G <- fx$G
    fun_G <- function(x, args) as.vector(G %*% x)
    dgC <- as_mattype(S, 4L)
    list(
        eigs_sym = list(entry = "eigs_sym", args = list(A = S, n = 6L, k = 2L,
             params = opts_sym(ncv = 5L), lower = TRUE, mattype = 1L)),
        eigs_sym_shift = list(entry = "eigs_sym", args = list(A = S, n = 6L, k = 2L,
             params = opts_sym(ncv = 5L, workmode = 3L, sigma = 0.5), lower = TRUE,
             mattype = 1L)),
        eigs_sym_sparse_shift = list(entry = "eigs_sym", args = list(A = dgC, n = 6L, k = 2L,
             params = opts_sym(ncv = 5L, workmode = 3L, sigma = 0.5), lower = TRUE,
             mattype = 4L)),
        eigs_gen = list(entry = "eigs_gen", args = list(A = G, n = 6L, k = 2L,
             params = opts_gen(ncv = 5L), mattype = 0L)),
        eigs_gen_shift = list(entry = "eigs_gen", args = list(A = G, n = 6L, k = 2L,
             params = opts_gen(ncv = 5L, workmode = 3L, sigmar = 0.5, sigmai = 0.25),
             mattype = 0L)),
        eigs_fun = list(entry = "eigs_fun", args = list(FUN = fun_G, args = NULL, n = 6L,
             k = 2L, params = opts_fun(ncv = 5L), mattype = 6L)),
        svds_sym = list(entry = "svds_sym", args = list(A = S, n = 6L, k = 2L, nu = 2L,
             nv = 2L, params = opts_svd(ncv = 5L), mattype = 1L)),
        svds_gen_tall = list(entry = "svds_gen", args = list(A = fx$tall, m = 7L, n = 5L,
             k = 2L, nu = 2L, nv = 2L, params = opts_svd(ncv = 4L), mattype = 0L)),
        svds_gen_wide = list(entry = "svds_gen", args = list(A = fx$wide, m = 5L, n = 7L,
             k = 2L, nu = 2L, nv = 2L, params = opts_svd(ncv = 4L), mattype = 0L)))
}

single <- "expecting a single value"
incompatible <- "not compatible with requested type"
# A NaN or an infinity in what the operator gives back ends the call.
product_refused <- paste("the product with the operator gave NaN or Inf: the matrix holds a",
                         "non-finite value, the function returned one, or the product overflowed")

# Values for an integer, double or logical argument or option, with the
# message that the conversion itself gives (any end when it converts).
bad_scalars <- function() {
    list(
        list("NULL", NULL, single),
        list("length 0", integer(), single),
        list("length 2", c(2L, 2L), single),
        list("NA", NA, "any"),
        list("NA_integer_", NA_integer_, "any"),
        list("NA_real_", NA_real_, "any"),
        list("NaN", NaN, "any"),
        list("Inf", Inf, "any"),
        list("-Inf", -Inf, "any"),
        list("zero", 0L, "any"),
        list("negative", -1L, "any"),
        list("2^31 - 1", .Machine$integer.max, "any"),
        list("-(2^31 - 1)", -.Machine$integer.max, "any"),
        list("2^31 as double", 2^31, "any"),
        list("1e300", 1e300, "any"),
        list("fraction 2.5", 2.5, "any"),
        list("complex 2+0i", 2 + 0i, "any"),
        list("complex 2+1i", 2 + 1i, "any"),
        list("raw 02", as.raw(2), "any"),
        list("TRUE", TRUE, "any"),
        list("factor", factor("2"), "any"),
        list("1 x 1 matrix", matrix(2L), "any"),
        list("named", c(a = 2L), "any"),
        list("character", "2", incompatible),
        list("NA_character_", NA_character_, incompatible),
        list("list", list(2L), incompatible),
        list("function", function() 2L, incompatible),
        list("builtin", sum, incompatible),
        list("symbol", quote(x), incompatible),
        list("call of length 2", quote(f(x)), single),
        list("S4 object", Matrix(2, sparse = TRUE), incompatible),
        list("data.frame of 1 x 1", data.frame(a = 2L), incompatible),
        list("environment", new.env(), single))
}

# Values for the string option "which".
bad_strings <- function() {
    list(
        list("NULL", NULL, "expecting a string"),
        list("character(0)", character(), single),
        list("length 2", c("LM", "SM"), single),
        list("NA_character_", NA_character_, "any"),
        list("empty string", "", "any"),
        list("lower case", "lm", "any"),
        list("unknown pair", "XX", "any"),
        list("long string", strrep("LM", 5000), "any"),
        list("not ASCII", "L\u00e9", "any"),
        list("integer", 0L, "expecting a string"),
        list("NA", NA, "expecting a string"),
        list("factor", factor("LM"), "expecting a string"),
        list("list", list("LM"), "expecting a string"),
        list("symbol", as.name("LM"), "expecting a string"))
}

# Extra values for a size argument, made from the valid one.
relative_sizes <- function(value) {
    list(list("one more", value + 1L, "any"),
         list("one fewer", value - 1L, "any"),
         list("1000 times", value * 1000L, "any"))
}

# as.list methods for the option list's S3 classes below, defined in the
# global environment where as.list looks them up; the objects carry the
# valid options as an attribute.
define_sweep_methods <- function() {
    methods <- list(
        failing = function(x, ...) stop("no list here"),
        character = function(x, ...) c(ncv = "5", which = "LM"),
        pairlist = function(x, ...) as.pairlist(attr(x, "options")),
        null = function(x, ...) NULL,
        warning = function(x, ...) {
            warning("converted, 100% %s")
            attr(x, "options")
        })
    for (name in names(methods))
        assign(paste0("as.list.tolvane_sweep_", name), methods[[name]], envir = globalenv())
}

# The perturbations of the option list itself.
bad_params <- function(keys, good) {
    classed <- function(name) structure(1, options = good, class = paste0("tolvane_sweep_", name))
    not_converted <- "could not convert using R function : as.list"
    list(
        list("NULL", NULL, "index out of bounds"),
        list("NA", NA, "index out of bounds"),
        list("empty list", list(), "index out of bounds"),
        list("unnamed list", unname(good), "index out of bounds"),
        list("names all NA", setNames(good, rep(NA_character_, length(good))),
             "index out of bounds"),
        list("character vector", c(ncv = "5"), incompatible),
        list("numeric vector with names", unlist(good[vapply(good, is.numeric, NA)]), "any"),
        list("environment", list2env(good), "any"),
        list("pairlist", as.pairlist(good), "any"),
        list("data.frame", as.data.frame(good[names(good) != "which"]), "any"),
        list("S4 object", Matrix(1), "any"),
        list("function", function(ncv) ncv, incompatible),
        list("symbol", as.name("params"), "any"),
        list("call", quote(stop("evaluated")), "any"),
        list("as.list failing", classed("failing"), not_converted),
        list("as.list giving a character vector", classed("character"), not_converted),
        list("as.list giving a pairlist", classed("pairlist"), not_converted),
        list("as.list giving NULL", classed("null"), not_converted),
        list("as.list warning", classed("warning"), "value"),
        list("nested list", list(good), "index out of bounds"),
        list("duplicated keys, bad first", c(lapply(good, function(v) NULL), good), "any"),
        list("duplicated keys, good first", c(good, lapply(good, function(v) NULL)), "value"))
}

# The perturbations of one option: the key missing, or its value replaced.
bad_option_values <- function(key) {
    values <- if (key == "which") bad_strings() else bad_scalars()
    c(list(list("missing", NULL, "index out of bounds")), values)
}

selections <- c("LM", "SM", "LR", "SR", "LI", "SI", "LA", "SA", "BE")
which_refused <- list(
    eigs_sym = "ARPACK/dsaupd: which must be one of 'LM', 'SM', 'LA', 'SA', 'BE'",
    eigs_gen = "ARPACK/dnaupd: which must be one of 'LM', 'SM', 'LR', 'SR', 'LI', 'SI'",
    eigs_fun = "ARPACK/dnaupd: which must be one of 'LM', 'SM', 'LR', 'SR', 'LI', 'SI'")

# The end of a call whose integer or logical scalar `name` (an argument, or
# the option ncv, maxitr or retvec) holds a value that converts (the table's
# "any"): refused by name when it converts to NA. The conversion coerces the
# vector itself, so a factor gives its codes, not its levels.
scalar_outcome <- function(name, value, expect) {
    if (!identical(expect, "any")) return(expect)
    logical <- name %in% c("lower", "retvec")
    v <- unclass(value)
    if (length(v) != 1 || !(typeof(v) %in% c("logical", "integer", "double", "complex", "raw")))
        return(expect)
    if (!is.na(suppressWarnings(if (logical) as.logical(v) else as.integer(v)))) return(expect)
    if (logical) sprintf("%s must be TRUE or FALSE, not NA", name)
    else sprintf("%s must not be NA", name)
}

# A non-finite double as the library's messages print it.
non_finite_text <- function(x) if (is.nan(x)) "NaN" else if (is.na(x)) "NA" else format(x)

# The end of a call whose option `key` holds a value that converts (the
# table's "any"), in a base that is otherwise valid: an NA in ncv, maxitr or
# retvec is refused at its conversion; a which whose first two characters
# name no selection, a work mode other than 1 and 3, a non-finite shift in
# shift-and-invert mode and a NaN tol are refused after conversion.
option_outcome <- function(base, key, value, expect) {
    if (!identical(expect, "any")) return(expect)
    if (key %in% c("ncv", "maxitr", "retvec")) return(scalar_outcome(key, value, expect))
    entry <- base$entry
    number <- suppressWarnings(as.double(value))
    shift_keys <- switch(entry, eigs_sym = "sigma", eigs_gen = c("sigmar", "sigmai"), NULL)
    if (key == "which") {
        if (substr(value, 1, 2) %in% selections) return("any")
        return(which_refused[[entry]])
    }
    if (key == "workmode" && entry %in% c("eigs_sym", "eigs_gen")) {
        mode <- suppressWarnings(as.integer(value))
        if (mode %in% c(1L, 3L)) return("value")
        return(paste("workmode must be 1 (regular) or 3 (shift-and-invert), got",
                     if (is.na(mode)) "NA" else mode))
    }
    if (key %in% shift_keys && identical(base$args$params$workmode, 3L) && !is.finite(number))
        return(sprintf("%s must be finite in shift-and-invert mode, got %s", key,
                       non_finite_text(number)))
    if (key == "tol" && is.na(number)) return("tol must not be NaN")
    "any"
}

# Matrix-package objects of every class the operators might be handed, and
# other R objects, for the matrix position of each operator-type code.
matrix_objects <- function(fx) {
    S <- fx$S
    dgC <- as_mattype(S, 4L)
    list(
        dense = S,
        integer_matrix = matrix(as.integer(round(S * 10)), 6),
        logical_matrix = S > 0,
        complex_matrix = S + 0i,
        character_matrix = matrix(as.character(S), 6),
        raw_matrix = matrix(as.raw(1:36), 6),
        vector_of_36 = as.vector(S),
        list_of_36 = as.list(S),
        data_frame = as.data.frame(S),
        dgeMatrix = as(Matrix(S, sparse = FALSE), "generalMatrix"),
        dsyMatrix = as(Matrix(S, sparse = FALSE), "symmetricMatrix"),
        dpoMatrix = as(Matrix::crossprod(Matrix(S)) + Diagonal(6), "dpoMatrix"),
        dspMatrix = pack(as(Matrix(S, sparse = FALSE), "symmetricMatrix")),
        dtrMatrix = triu(Matrix(S, sparse = FALSE)),
        ddiMatrix = Diagonal(6, 1:6),
        dgCMatrix = dgC,
        dgRMatrix = as(dgC, "RsparseMatrix"),
        dgTMatrix = as(dgC, "TsparseMatrix"),
        dsCMatrix = as(dgC, "symmetricMatrix"),
        dtCMatrix = triu(dgC),
        ngCMatrix = as(dgC, "nMatrix"),
        lgCMatrix = dgC > 0,
        S3_list_with_slots = structure(list(), Dim = c(6L, 6L), p = dgC@p, i = dgC@i,
                                       x = dgC@x, class = "dgCMatrix"),
        NULL_object = NULL,
        NA_object = NA,
        function_object = function(x, args) x,
        environment = new.env())
}

# Sparse objects with one slot broken, by attribute assignment so that no
# validity check intervenes.
broken_sparse <- function(fx) {
    dgC <- as_mattype(fx$S, 4L)
    dgR <- as_mattype(fx$S, 5L)
    set <- function(A, name, value) {
        attr(A, name) <- value
        A
    }
    out <- list()
    for (A in list(dgC, dgR)) {
        index <- if (is(A, "CsparseMatrix")) "i" else "j"
        kind <- class(A)[1]
        idx <- attr(A, index)
        p <- A@p
        nnz <- length(A@x)
        broken <- list(
            `Dim missing` = set(A, "Dim", NULL),
            `Dim of length 1` = set(A, "Dim", 6L),
            `Dim of length 3` = set(A, "Dim", c(6L, 6L, 6L)),
            `Dim negative` = set(A, "Dim", c(-6L, 6L)),
            `Dim NA` = set(A, "Dim", c(6L, NA)),
            `Dim double` = set(A, "Dim", c(6, 6)),
            `Dim huge double` = set(A, "Dim", c(1e10, 6)),
            `Dim character` = set(A, "Dim", c("6", "6")),
            `p missing` = set(A, "p", NULL),
            `p short` = set(A, "p", p[-1]),
            `p long` = set(A, "p", c(p, nnz)),
            `p not from 0` = set(A, "p", p + 1L),
            `p decreasing` = set(A, "p", rev(p)),
            `p NA` = set(A, "p", replace(p, 3, NA)),
            `p negative` = set(A, "p", replace(p, 2, -5L)),
            `p past the entries` = set(A, "p", replace(p, length(p), nnz + 1L)),
            `p last 2^31 - 1` = set(A, "p", replace(p, length(p), .Machine$integer.max)),
            `p double` = set(A, "p", as.numeric(p)),
            `p character` = set(A, "p", as.character(p)),
            `index missing` = set(A, index, NULL),
            `index short` = set(A, index, idx[-1]),
            `index out of range` = set(A, index, replace(idx, 1, 6L)),
            `index negative` = set(A, index, replace(idx, 1, -1L)),
            `index NA` = set(A, index, replace(idx, 1, NA)),
            `index huge` = set(A, index, replace(idx, 1, .Machine$integer.max)),
            `index double` = set(A, index, as.numeric(idx)),
            `index list` = set(A, index, as.list(idx)),
            `index unsorted` = set(A, index, c(idx[2], idx[1], idx[-(1:2)])),
            `index repeated` = set(A, index, c(idx[1], idx[1], idx[-(1:2)])),
            `x missing` = set(A, "x", NULL),
            `x short` = set(A, "x", A@x[-1]),
            `x integer` = set(A, "x", as.integer(A@x * 10)),
            `x logical` = set(A, "x", A@x > 0),
            `x complex` = set(A, "x", A@x + 1i),
            `x character` = set(A, "x", as.character(A@x)),
            `x NaN and Inf` = set(A, "x", replace(A@x, 1:2, c(NaN, Inf))),
            `class attribute removed` = set(A, "class", NULL),
            `S4 bit without class` = asS4(unclass(set(A, "class", NULL))))
        names(broken) <- paste(kind, names(broken))
        out <- c(out, broken)
    }
    out
}

# Dense Matrix-package objects with a broken "x" or "uplo" slot.
broken_dense <- function(fx) {
    dge <- as(Matrix(fx$G, sparse = FALSE), "generalMatrix")
    dsy <- as(Matrix(fx$S, sparse = FALSE), "symmetricMatrix")
    set <- function(A, name, value) {
        attr(A, name) <- value
        A
    }
    list(
        `dgeMatrix x missing` = set(dge, "x", NULL),
        `dgeMatrix x short` = set(dge, "x", dge@x[-1]),
        `dgeMatrix x integer` = set(dge, "x", 1:36),
        `dgeMatrix x character` = set(dge, "x", as.character(dge@x)),
        `dgeMatrix x with NaN` = set(dge, "x", replace(dge@x, 1, NaN)),
        `dgeMatrix x as matrix of other dim` = set(dge, "x", matrix(dge@x, 4)),
        `dsyMatrix x missing` = set(dsy, "x", NULL),
        `dsyMatrix x short` = set(dsy, "x", dsy@x[-1]),
        `dsyMatrix uplo missing` = set(dsy, "uplo", NULL),
        `dsyMatrix uplo NA` = set(dsy, "uplo", NA_character_),
        `dsyMatrix uplo empty` = set(dsy, "uplo", character()),
        `dsyMatrix uplo empty string` = set(dsy, "uplo", ""),
        `dsyMatrix uplo numeric` = set(dsy, "uplo", 1),
        `dsyMatrix uplo X` = set(dsy, "uplo", "X"),
        `dsyMatrix uplo lower case` = set(dsy, "uplo", "l"))
}

uplo_refused <- 'the "uplo" slot must be "U" or "L"'

# The end of a call that states a size other than 6 for a 6 x 6 object of
# the sweep's fixtures: the dense Matrix-package codes 2 and 3 refuse an
# object with a "Dim" slot (any of the four classes) that disagrees. svds_gen
# states m rows and n = 6 columns, which code 3 (n x n) does not check, so its
# dsyMatrix fails the check of the operator's shape instead.
stated_size_outcome <- function(entry, object_name, code, size) {
    if (!(code %in% 2:3) || object_name == "dense") return("any")
    if (entry != "svds_gen") return(sprintf("matrix is 6 x 6, expected %d x %d", size, size))
    if (code == 2L) return(sprintf("matrix is 6 x 6, expected %d x 6", size))
    if (object_name == "dsyMatrix")
        return(sprintf("the operator has 6 rows and 6 columns, not m = %d and n = 6", size))
    "any"
}

# R functions as the operator: ones that fail, warn, return junk or call back
# into the library. G is the general fixture matrix.
operator_functions <- function(fx) {
    G <- fx$G
    ok <- function(x) as.vector(G %*% x)
    params <- opts_sym(ncv = 5L, retvec = FALSE)
    list(
        `error` = list(function(x, args) stop("operator failed"), "operator failed"),
        `error with empty message` = list(function(x, args) stop(), ""),
        `error of a custom condition class` = list(function(x, args) {
            stop(structure(class = c("tolvane_custom", "error", "condition"),
                           list(message = "custom failure", call = NULL)))
        }, "custom failure"),
        `error whose message is not a string` = list(function(x, args) {
            stop(structure(class = c("error", "condition"), list(message = 42, call = NULL)))
        }, "any"),
        `warning` = list(function(x, args) {
            warning("operator warned")
            ok(x)
        }, "value"),
        `warning with format characters` = list(function(x, args) {
            warning("100% %s %d %n")
            ok(x)
        }, "value"),
        `message` = list(function(x, args) {
            message("operator message")
            ok(x)
        }, "value"),
        `returns NULL` = list(function(x, args) NULL, "error"),
        `returns character` = list(function(x, args) as.character(ok(x)), "error"),
        `returns list` = list(function(x, args) as.list(ok(x)), "error"),
        `returns a function` = list(function(x, args) ok, "error"),
        `returns too short` = list(function(x, args) ok(x)[-1], "error"),
        `returns too long` = list(function(x, args) c(ok(x), 1), "error"),
        `returns length 0` = list(function(x, args) numeric(), "error"),
        `returns NA` = list(function(x, args) rep(NA, length(x)), product_refused),
        `returns NaN` = list(function(x, args) rep(NaN, length(x)), product_refused),
        `returns Inf` = list(function(x, args) rep(Inf, length(x)), product_refused),
        `returns zeros` = list(function(x, args) numeric(length(x)), "value"),
        `returns integer` = list(function(x, args) as.integer(round(ok(x) * 1000)), "any"),
        `returns complex` = list(function(x, args) ok(x) + 0i, "any"),
        `returns a matrix` = list(function(x, args) G %*% x, "value"),
        `returns an S4 object` = list(function(x, args) Matrix(ok(x)), "error"),
        `returns a compact sequence` = list(function(x, args) seq_along(x) + 0, "any"),
        `returns invisibly` = list(function(x, args) invisible(ok(x)), "value"),
        `takes no arguments` = list(function() 1, "error"),
        `takes one argument` = list(function(x) ok(x), "error"),
        `builtin of the wrong length` = list(sum, "error"),
        `calls an entry point` = list(function(x, args) {
            .Call("eigs_sym", fx$S, 6L, 2L, params, TRUE, 1L, PACKAGE = "Tolvane")
            ok(x)
        }, "error"),
        `catches the refused nested call` = list(function(x, args) {
            try(.Call("eigs_sym", fx$S, 6L, 2L, params, TRUE, 1L, PACKAGE = "Tolvane"),
                silent = TRUE)
            ok(x)
        }, "value"),
        `calls an entry point that fails early` = list(function(x, args) {
            try(.Call("eigs_sym", fx$S, 6L, 2L, NULL, TRUE, 1L, PACKAGE = "Tolvane"),
                silent = TRUE)
            ok(x)
        }, "value"),
        `invokes an outer restart` = list(function(x, args) invokeRestart("tolvane_outer"),
                                          "any"),
        `signals an interrupt` = list(function(x, args) {
            tools::pskill(Sys.getpid(), tools::SIGINT)
            Sys.sleep(1)
            ok(x)
        }, "interrupt"),
        `turns warnings into errors` = list(function(x, args) {
            old <- options(warn = 2)
            on.exit(options(old))
            warning("operator warned")
            ok(x)
        }, "any"),
        `errors on exit` = list(function(x, args) {
            on.exit(stop("error on exit"))
            ok(x)
        }, "error on exit"),
        `runs the garbage collector` = list(function(x, args) {
            gc()
            ok(x)
        }, "value"),
        `deep recursion` = list(function(x, args) {
            f <- function(d) f(d + 1)
            f(0)
        }, "error"))
}

# Every case of the sweep, in a fixed order.
sweep_cases <- function() {
    fx <- sweep_fixture()
    bases <- sweep_bases(fx)
    cases <- list()
    add <- function(id, entry, args, expect) {
        cases[[length(cases) + 1L]] <<- sweep_case(id, entry, args, expect)
    }
    with_arg <- function(base, position, value) {
        args <- base$args
        args[position] <- list(value)
        args
    }

    # Scalar arguments, the option list and each option key, one at a time.
    for (base_name in names(bases)) {
        base <- bases[[base_name]]
        for (position in names(base$args)) {
            value <- base$args[[position]]
            if (position %in% c("n", "m", "k", "nu", "nv", "lower", "mattype")) {
                table <- bad_scalars()
                if (is.integer(value) && position != "mattype")
                    table <- c(table, relative_sizes(value))
                for (bad in table)
                    add(paste(base_name, position, bad[[1]], sep = " / "), base$entry,
                        with_arg(base, position, bad[[2]]),
                        scalar_outcome(position, bad[[2]], bad[[3]]))
            }
            if (position == "params") {
                for (bad in bad_params(names(value), value))
                    add(paste(base_name, "params", bad[[1]], sep = " / "), base$entry,
                        with_arg(base, position, bad[[2]]), bad[[3]])
                for (key in names(value)) {
                    for (bad in bad_option_values(key)) {
                        params <- value
                        if (bad[[1]] == "missing") params[[key]] <- NULL
                        else params[key] <- list(bad[[2]])
                        add(paste(base_name, paste0("params$", key), bad[[1]], sep = " / "),
                            base$entry, with_arg(base, position, params),
                            option_outcome(base, key, bad[[2]], bad[[3]]))
                    }
                }
            }
        }
    }

    # The matrix position: every kind of object under every operator-type code.
    objects <- matrix_objects(fx)
    matrix_bases <- bases[c("eigs_sym", "eigs_sym_shift", "eigs_gen", "eigs_fun", "svds_sym",
                            "svds_gen_tall")]
    for (base_name in names(matrix_bases)) {
        base <- matrix_bases[[base_name]]
        position <- if (base$entry == "eigs_fun") "FUN" else "A"
        for (object_name in names(objects)) {
            for (code in c(-1L, 0:7)) {
                args <- with_arg(base, position, objects[[object_name]])
                args$mattype <- code
                if (base$entry == "svds_gen") {
                    args$m <- 6L
                    args$n <- 6L
                }
                add(sprintf("%s / %s / %s as code %d", base_name, position, object_name, code),
                    base$entry, args, "any")
            }
        }
    }

    # Dimensions that disagree with the object, through the dense and the
    # sparse operators.
    for (base_name in c("eigs_sym", "eigs_gen", "svds_sym", "svds_gen_tall")) {
        base <- bases[[base_name]]
        for (object_name in c("dense", "dgeMatrix", "dsyMatrix", "dgCMatrix", "dgRMatrix")) {
            for (code in 0:5) {
                for (size in c(0L, 5L, 7L, 36L)) {
                    args <- with_arg(base, "A", objects[[object_name]])
                    args$mattype <- code
                    if (base$entry == "svds_gen") {
                        args$m <- size
                        args$n <- 6L
                    } else {
                        args$n <- size
                    }
                    add(sprintf("%s / A / %s as code %d, %d rows stated", base_name,
                                object_name, code, size), base$entry, args,
                        stated_size_outcome(base$entry, object_name, code, size))
                }
            }
        }
    }

    # Broken slots, in regular and shift-and-invert mode and for the
    # transposed product.
    broken <- broken_sparse(fx)
    for (name in names(broken)) {
        code <- if (startsWith(name, "dgCMatrix")) 4L else 5L
        for (base_name in c("eigs_sym", "eigs_sym_shift", "eigs_gen_shift", "svds_gen_tall")) {
            base <- bases[[base_name]]
            args <- with_arg(base, "A", broken[[name]])
            args$mattype <- code
            if (base$entry == "eigs_gen") args$params$sigmai <- 0
            if (base$entry == "svds_gen") {
                args$m <- 6L
                args$n <- 6L
            }
            outcome <- "any"
            if (endsWith(name, "x NaN and Inf"))
                outcome <- if (identical(args$params$workmode, 3L))
                    "A - sigma * I holds a non-finite value" else product_refused
            add(paste(base_name, "A", name, sep = " / "), base$entry, args, outcome)
        }
    }
    dense <- broken_dense(fx)
    for (name in names(dense)) {
        code <- if (startsWith(name, "dgeMatrix")) 2L else 3L
        for (base_name in c("eigs_sym", "eigs_gen_shift", "eigs_fun", "svds_gen_tall")) {
            base <- bases[[base_name]]
            position <- if (base$entry == "eigs_fun") "FUN" else "A"
            args <- with_arg(base, position, dense[[name]])
            args$mattype <- code
            if (base$entry == "svds_gen") {
                args$m <- 6L
                args$n <- 6L
            }
            outcome <- "any"
            if (startsWith(name, "dsyMatrix uplo")) outcome <- uplo_refused
            if (name == "dsyMatrix uplo missing") outcome <- "no such slot"
            if (name == "dgeMatrix x with NaN")
                outcome <- if (identical(args$params$workmode, 3L))
                    "A - sigma * I holds a non-finite value" else product_refused
            add(paste(base_name, position, name, sep = " / "), base$entry, args, outcome)
        }
    }

    # Operator functions (code 6) through every entry point that takes one.
    functions <- operator_functions(fx)
    for (name in names(functions)) {
        fun <- functions[[name]][[1]]
        expect <- functions[[name]][[2]]
        for (base_name in c("eigs_fun", "eigs_sym", "eigs_gen", "svds_sym", "svds_gen_tall")) {
            base <- bases[[base_name]]
            position <- if (base$entry == "eigs_fun") "FUN" else "A"
            args <- with_arg(base, position, fun)
            args$mattype <- 6L
            outcome <- expect
            if (base$entry == "svds_gen") {
                # The wide driver's first application needs the transposed
                # product, which an operator function lacks.
                args$m <- 6L
                args$n <- 6L
                outcome <- "this matrix does not support transpose product"
            }
            add(paste(base_name, position, name, sep = " / "), base$entry, args, outcome)
        }
    }

    # The extra argument of eigs_fun reaches FUN as it is, never evaluated.
    extra <- list(`NULL` = NULL, `symbol` = as.name("tolvane_undefined"),
                  `call` = quote(stop("evaluated")), `promise-like expression` =
                      expression(stop("evaluated")), `environment` = new.env(),
                  `function` = function() stop("called"), `S4 object` = Matrix(1))
    for (name in names(extra))
        add(paste("eigs_fun / args", name, sep = " / "), "eigs_fun",
            with_arg(bases$eigs_fun, "args", extra[[name]]), "value")
    cases
}

# How one call ended, as one line: "value", "error <class>: <message>" or
# "interrupt", followed by the warnings it raised.
run_sweep_case <- function(case) {
    warnings <- character()
    call <- as.call(c(list(quote(.Call), case$entry),
                      lapply(unname(case$args), function(a) call("quote", a)),
                      list(PACKAGE = "Tolvane")))
    outcome <- withRestarts(tryCatch(withCallingHandlers({
        value <- eval(call, globalenv())
        valid <- is.list(value) && identical(names(value), if (startsWith(case$entry, "svds"))
            c("d", "u", "v", "nconv", "niter") else c("values", "vectors", "nconv", "niter"))
        if (valid) "value" else "invalid value"
    }, warning = function(w) {
        warnings <<- c(warnings, conditionMessage(w))
        invokeRestart("muffleWarning")
    }, message = function(m) invokeRestart("muffleMessage")),
    error = function(e) sprintf("error %s: %s", class(e)[1], conditionMessage(e)),
    interrupt = function(i) "interrupt"),
    tolvane_outer = function() "outer restart")
    if (length(warnings))
        outcome <- paste0(outcome, " [warnings: ", paste(unique(warnings), collapse = "; "), "]")
    gsub("[\r\n]+", " ", outcome)
}

# Whether an outcome line meets the case's expectation.
sweep_outcome_ok <- function(expect, outcome) {
    message <- sub(" \\[warnings: .*$", "", sub("^error \\S+: ", "", outcome))
    switch(expect,
           any = !startsWith(outcome, "invalid value"),
           value = startsWith(outcome, "value"),
           error = startsWith(outcome, "error "),
           interrupt = startsWith(outcome, "interrupt"),
           startsWith(outcome, "error ") && identical(message, expect))
}
