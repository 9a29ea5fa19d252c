#!/usr/bin/env bash
# run_at_depth.sh DEPTH PREFIX TEST_EXE: runs a test program on a virtual
# display of its own with the given bits per pixel (16; Wine shows a depth
# of 24 to programs as 32), in a Wine prefix of its own (a prefix's programs
# share one display), and ends that prefix's server.
set -euo pipefail
depth="$1" prefix="$2" program="$3"
source "$(dirname "$0")/../../scripts/lib.sh"
export BRISVANE_EXPECT_DEPTH="$depth"
exec xvfb-run -a -s "-screen 0 1280x1024x$depth" bash -c '
  source "$0"
  brisvane_private_prefix "$1"
  trap "brisvane_end_own_prefix \$? \"\$1\"" EXIT
  wine "$2"' "$(dirname "$0")/../../scripts/lib.sh" "$prefix" "$program"
