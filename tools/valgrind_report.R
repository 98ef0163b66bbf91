# Reads valgrind logs and fails when an error or a definitely lost block has
# a stack that passes through the library.
args <- commandArgs(trailingOnly = TRUE)
logs <- args[file.exists(args)]
errors <- 0
lost <- 0
for (log in logs) {
    body <- sub("^==[0-9]+== ?", "", readLines(log))
    starts <- which(grepl("^(Invalid|Conditional|Use of uninitialised|Syscall param|Mismatched|Source and destination|Argument|[0-9,]+ bytes in [0-9,]+ blocks are definitely lost)", body))
    ends <- c(starts[-1] - 1, length(body))
    records <- Map(function(s, e) body[s:e], starts, ends)
    ours <- Filter(function(r) any(grepl("Tolvane\\.so", r)), records)
    if (length(ours)) cat("==", log, "\n")
    for (r in ours) cat(r[seq_len(min(length(r), 25))], sep = "\n")
    lost_here <- sum(vapply(ours, function(r) grepl("definitely lost", r[1]), NA))
    errors <- errors + length(ours) - lost_here
    lost <- lost + lost_here
}
summary <- grep("ERROR SUMMARY|definitely lost:", sub("^==[0-9]+== ?", "", readLines(logs[1])),
                value = TRUE)
cat(tail(summary, 2), sep = "\n")
cat(sprintf("valgrind: %d logs, %d errors and %d definitely lost records in the library's code\n",
            length(logs), errors, lost))
quit(status = if (errors + lost > 0) 1 else 0)
