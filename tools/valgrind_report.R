# Reads a valgrind log and fails when an error or a definitely lost block has
# a stack that passes through the library.
args <- commandArgs(trailingOnly = TRUE)
lines <- readLines(args[[1]])
body <- sub("^==[0-9]+== ?", "", lines)
starts <- which(grepl("^(Invalid|Conditional|Use of uninitialised|Syscall param|Mismatched|Source and destination|Argument|[0-9,]+ bytes in [0-9,]+ blocks are definitely lost)", body))
ends <- c(starts[-1] - 1, length(body))
records <- Map(function(s, e) body[s:e], starts, ends)
ours <- Filter(function(r) any(grepl("Tolvane\\.so", r)), records)
errors <- Filter(function(r) !grepl("definitely lost", r[1]), ours)
lost <- Filter(function(r) grepl("definitely lost", r[1]), ours)
for (r in ours) cat(r[seq_len(min(length(r), 25))], sep = "\n")
summary <- grep("ERROR SUMMARY|definitely lost:", body, value = TRUE)
cat(tail(summary, 2), sep = "\n")
cat(sprintf("valgrind: %d errors and %d definitely lost records in the library's code\n",
            length(errors), length(lost)))
quit(status = if (length(ours)) 1 else 0)
