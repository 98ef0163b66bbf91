# The build from a working tree, on scratch copies of the repository:
# tools/install.sh installs from the source files alone, whatever an earlier
# build left beside them, and configure refuses a build whose sources and
# src/Makevars disagree. The tarball that R CMD check tests holds neither
# tools/ nor a repository, so there these tests skip.
skip_on_os("windows")
repo <- normalizePath(test_path("..", ".."), mustWork = FALSE)
skip_if_not(file.exists(file.path(repo, "tools", "source_files.sh")),
            "not run from the repository")

# Runs a shell command in the folder dir; its exit status and output lines.
run_in <- function(dir, command, env = character()) {
    out <- suppressWarnings(system2("sh", c("-c", shQuote(paste("cd", shQuote(dir), "&&",
                                                                command))),
                                    stdout = TRUE, stderr = TRUE, env = env))
    status <- attr(out, "status")
    list(status = if (is.null(status)) 0L else status, output = as.vector(out))
}

# The files a build starts from in the folder dir, as tools/source_files.sh
# lists them.
source_files <- function(dir) {
    res <- run_in(dir, "sh tools/source_files.sh")
    expect_identical(res$status, 0L, info = paste(res$output, collapse = "\n"))
    res$output
}

# A scratch copy of the repository's source files and tools/, as a git work
# tree with every file added when with_git, else as a plain folder.
scratch_tree <- function(with_git) {
    tree <- tempfile("tree")
    files <- c(source_files(repo), file.path("tools", list.files(file.path(repo, "tools"))),
               ".gitignore")
    for (f in files) {
        dir.create(file.path(tree, dirname(f)), recursive = TRUE, showWarnings = FALSE)
        file.copy(file.path(repo, f), file.path(tree, f), copy.mode = TRUE)
    }
    if (with_git) {
        res <- run_in(tree, "git init -q && git add -A")
        expect_identical(res$status, 0L, info = paste(res$output, collapse = "\n"))
    }
    tree
}

# What an in-place build leaves in src/: an object beside every source and
# the shared library (stale, the given one, else junk), all newer than every
# source so that make would take them for up to date.
leave_build_products <- function(tree, library = NULL) {
    src <- file.path(tree, "src")
    sources <- list.files(src, pattern = "\\.cpp$", recursive = TRUE)
    products <- file.path(src, c(sub("\\.cpp$", ".o", sources), "Tolvane.so", "Tolvane.dll"))
    for (p in products) writeLines("stale", p)
    if (!is.null(library)) file.copy(library, file.path(src, "Tolvane.so"), overwrite = TRUE)
    Sys.setFileTime(products, Sys.time() + 3600)
    products
}

test_that("the source list holds no build products, with git or without", {
    skip_if(!nzchar(Sys.which("git")), "git is not installed")
    tree <- scratch_tree(with_git = TRUE)
    on.exit(unlink(tree, recursive = TRUE))
    expected <- setdiff(source_files(repo), "tests/testthat.R")
    leave_build_products(tree)
    # A new file that git does not track yet is part of the build; a tracked
    # file deleted from the tree is not.
    writeLines("// new", file.path(tree, "src", "entry", "new_header.h"))
    unlink(file.path(tree, "tests", "testthat.R"))
    expected <- sort(c(expected, "src/entry/new_header.h"))
    listed <- source_files(tree)
    expect_identical(sort(listed), expected)
    unlink(file.path(tree, ".git"), recursive = TRUE)
    expect_identical(sort(source_files(tree)), expected)
})

test_that("tools/install.sh installs an edited entry point, not the objects left beside it", {
    skip_if(!nzchar(Sys.which("git")), "git is not installed")
    tree <- scratch_tree(with_git = TRUE)
    lib <- tempfile("lib")
    on.exit(unlink(c(tree, lib), recursive = TRUE))
    # The library of the package under test is a real build of the sources as
    # they were before the edit.
    leave_build_products(tree, system.file("libs", "Tolvane.so", package = "Tolvane"))
    entry <- file.path(tree, "src", "entry", "eigs_sym.cpp")
    before <- readLines(entry)
    after <- sub('as_int(k_, "k")', 'as_int(k_, "k as edited")', before, fixed = TRUE)
    expect_false(identical(after, before))
    writeLines(after, entry)

    res <- run_in(tree, paste("sh tools/install.sh", shQuote(lib)))
    expect_identical(res$status, 0L, info = paste(res$output, collapse = "\n"))
    child <- run_in(tree, paste(
        shQuote(file.path(R.home("bin"), "Rscript")), "--vanilla -e",
        shQuote(paste("library(Tolvane);",
                      "opts <- list(ncv = 3L, which = 'LM', workmode = 1L, sigma = 0,",
                      "             tol = 0, maxitr = 100L, retvec = TRUE);",
                      "e <- tryCatch(.Call('eigs_sym', diag(4), 4L, NA, opts, TRUE, 1L,",
                      "                    PACKAGE = 'Tolvane'), error = conditionMessage);",
                      "cat('message:', e, '\\n')"))), env = paste0("R_LIBS=", shQuote(lib)))
    expect_identical(grep("^message:", child$output, value = TRUE),
                     "message: k as edited must not be NA ",
                     info = paste(child$output, collapse = "\n"))
})

test_that("configure refuses a source that src/Makevars does not name, and a name without one", {
    tree <- scratch_tree(with_git = FALSE)
    on.exit(unlink(tree, recursive = TRUE))
    expect_identical(run_in(tree, "sh configure")$status, 0L)
    extra <- file.path(tree, "src", "entry", "unlisted.cpp")
    writeLines("// not in src/Makevars", extra)
    res <- run_in(tree, "sh configure")
    expect_identical(res$status, 1L)
    expect_identical(res$output,
                     "ERROR: sources missing from OBJECTS in src/Makevars: entry/unlisted.cpp")
    unlink(extra)
    unlink(file.path(tree, "src", "solvers", "sizes.cpp"))
    res <- run_in(tree, "sh configure")
    expect_identical(res$status, 1L)
    expect_identical(res$output,
                     "ERROR: objects in src/Makevars without a source: solvers/sizes.o")
})
