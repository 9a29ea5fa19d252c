# Joins the benchmark's "figure-time" lines (id, ratio or value, target, aim,
# unit, verdict) with figure_requests.awk's "figure-requests" lines (id,
# operation's requests, bare loop's, ratio, target, aim, verdict) into one
# table: every figure with its target, by time and by requests.
$1 == "figure-time" {
  if (!($2 in seen)) order[++count] = $2
  seen[$2] = 1
  time[$2] = sprintf("%8.3f%-3s %s", $3, $6, $7)
  target[$2] = $4 " " $6
  aim[$2] = ($5 > 0) ? $5 " " $6 : "-"
  aimMet[$2] = ($5 > 0) ? (($3 <= $5) ? "met" : "not met") : ""
}
$1 == "figure-requests" {
  if (!($2 in seen)) order[++count] = $2
  seen[$2] = 1
  if (!($2 in target)) {
    target[$2] = $6 " x"
    aim[$2] = ($7 > 0) ? $7 " x" : "-"
  }
  requests[$2] = sprintf("%10.1f / %-10.1f %7.3fx %s", $3, $4, $5, $8)
  requestAim[$2] = ($7 > 0) ? (($5 <= $7) ? "met" : "not met") : ""
}
$1 == "figure-requests-overhead" { overhead = $2 }
END {
  printf "%-22s %-10s %-10s %-22s %-34s\n", "figure", "target", "aim", "time (aim)", "requests: operation / bare, ratio (aim)"
  for (i = 1; i <= count; i++) {
    id = order[i]
    t = (id in time) ? time[id] (aimMet[id] != "" ? " (" aimMet[id] ")" : "") : "not measured"
    r = (id in requests) ? requests[id] (requestAim[id] != "" ? " (" requestAim[id] ")" : "") : (id ~ /^memory-/ ? "a peak: no requests" : "not counted")
    printf "%-22s <= %-7s %-10s %-22s %s\n", id, target[id], aim[id], t, r
  }
  if (overhead != "") printf "(requests per part after taking off the %.1f that a pair of marks costs)\n", overhead
}
