# The request ratio of each figure the benchmark declares: the wine server
# requests (WINEDEBUG=+server lines such as "0024: open_key( ... )", not
# their replies) that the operation makes on its own thread, against its bare
# loop's. The benchmark marks each part with OutputDebugString
# ("brisvane-bench-mark <part>" ... "brisvane-bench-mark end", seen through
# +debugstr with the marking thread's id in front), and declares each figure:
#   brisvane-bench-figure <id> <target> <aim> <operation parts> <bare parts> <operation count> <bare count>
# A part marked several times counts its average; parts joined by commas are
# summed; each side is divided by its count (extensions, for a figure per
# one). Two empty marks ("marks") give what the marking itself costs, taken
# off every part. Prints one "figure-requests" line per figure.
function quoted(line) {
  sub(/^[^"]*"/, "", line)
  sub(/(\\n)?"[^"]*$/, "", line)
  return line
}
function average(part) { return runs[part] ? requests[part] / runs[part] - overhead : 0 }
function summed(list, names, count, i, total) {
  count = split(list, names, ",")
  total = 0
  for (i = 1; i <= count; i++) total += average(names[i])
  return total
}
# Whether every part of the list was marked at least once: a run stopped
# early leaves the figures it never reached uncounted, not counted as zero.
function marked(list, names, count, i) {
  count = split(list, names, ",")
  for (i = 1; i <= count; i++) if (!runs[names[i]]) return 0
  return 1
}
/:debugstr:.*"brisvane-bench-mark / {
  split($0, prefix, ":")
  thread = prefix[1]
  part = quoted($0)
  sub(/^brisvane-bench-mark /, "", part)
  if (part == "end") {
    delete open[thread]
  } else {
    open[thread] = part
    runs[part]++
  }
  next
}
/:debugstr:.*"brisvane-bench-figure / {
  line = quoted($0)
  sub(/^brisvane-bench-figure /, "", line)
  if (!(line in declared)) {
    declared[line] = 1
    order[++figures] = line
  }
  next
}
/^[0-9a-f]+: [a-z_]+\(/ {
  if (index($0, ") = ")) next
  split($1, id, ":")
  if (id[1] in open) requests[open[id[1]]]++
}
END {
  overhead = runs["marks"] ? requests["marks"] / runs["marks"] : 0
  for (i = 1; i <= figures; i++) {
    split(order[i], f, " ")
    if (!marked(f[4]) || !marked(f[5])) continue
    operation = summed(f[4]) / f[6]
    bare = summed(f[5]) / f[7]
    ratio = bare > 0 ? operation / bare : 0
    printf "figure-requests %s %.1f %.1f %.3f %s %s %s\n", f[1], operation, bare, ratio, f[2], f[3],
      (bare > 0 && ratio <= f[2]) ? "PASS" : "MISS"
  }
  printf "figure-requests-overhead %.1f\n", overhead
}
