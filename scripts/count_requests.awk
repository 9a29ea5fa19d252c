# Counts the wine server requests (WINEDEBUG=+server lines such as
# "0024: open_key( ... )", not their replies) between the marks a benchmark
# leaves with OutputDebugString ("brisvane-bench-mark <part>", seen through
# +debugstr), per part and per thread. n: the extensions, for a figure per one.
/brisvane-bench-mark/ {
  phase = $NF
  gsub(/[^a-z-]/, "", phase)
  next
}
phase != "" && phase != "end" && /^[0-9a-f]+: [a-z_]+\(/ && !/\) = / {
  split($1, id, ":")
  requests[phase]++
  byThread[phase " " id[1]]++
}
END {
  for (part in requests) {
    printf "  %s: %d requests, %.1f per extension\n", part, requests[part], requests[part] / n
    for (key in byThread) {
      split(key, parts, " ")
      if (parts[1] == part && byThread[key] * 10 > requests[part])
        printf "    thread %s: %d\n", parts[2], byThread[key]
    }
  }
}
