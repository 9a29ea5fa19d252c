#!/usr/bin/env bash
# run_outside_driver.sh PREFIX DRIVER_EXE BRISVANE_EXE [driver arguments...]
# With BRISVANE_LOG_PIXELS set, the prefix's display has that many dots per inch;
# with BRISVANE_SCREEN (such as 1024x768), the driver runs on a virtual screen
# of that size of its own.
# Runs the outside driver in a new Wine prefix of its own, so that the keys
# it imports disturb no other test, and ends that prefix's server afterwards.
set -euo pipefail
# A step that fails ends the script; say which, since its output may be off.
trap 'echo "run_outside_driver.sh: line $LINENO failed with status $?" >&2' ERR
if [ -n "${BRISVANE_SCREEN:-}" ] && [ -z "${BRISVANE_OWN_SCREEN:-}" ]; then
  export BRISVANE_OWN_SCREEN=1
  exec xvfb-run -a -s "-screen 0 ${BRISVANE_SCREEN}x24" "$0" "$@"
fi
prefix="$1" driver="$2" program="$3"
shift 3
if [ -z "${DISPLAY:-}" ]; then
  echo "The outside driver needs an X display for real input (scripts/test gives one)."
  exit 77
fi
source "$(dirname "$0")/../../scripts/lib.sh"
rm -rf "$prefix"
brisvane_private_prefix "$prefix"
if [ -n "${BRISVANE_LOG_PIXELS:-}" ]; then
  # The display's DPI, which Wine 8 reads from HKCU\Control Panel\Desktop
  # when a program starts; the prefix's server starts again to take it.
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$BRISVANE_LOG_PIXELS" /f \
    >/dev/null 2>&1 </dev/null
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  brisvane_private_prefix "$prefix"
fi
trap 'brisvane_end_own_prefix $? "$prefix"' EXIT
export BRISVANE_EXE="$program"
set +e
wine "$driver" "$@"
