#!/usr/bin/env bash
# run_outside_export.sh PREFIX CLI_EXE CHECKER_EXE FIXTURE_REG
# From outside: a new prefix of its own, the fixture's keys imported with
# Wine's regedit, then `wine brisvane-cli.exe export --format json` exactly as
# a user types it, and the checker reads what it wrote.
set -euo pipefail
prefix="$1" cli="$2" checker="$3" fixture="$4"
source "$(dirname "$0")/../../scripts/lib.sh"
rm -rf "$prefix"
brisvane_private_prefix "$prefix"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
# A version 5 file is UTF-16, so that names outside the code page import whole.
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$fixture"; } >"$prefix/fixture.reg"
wine regedit /S "$(winepath -w "$prefix/fixture.reg")" </dev/null >/dev/null 2>&1
wine "$cli" export --format json </dev/null >"$prefix/export.json"
wine "$checker" "$(winepath -w "$prefix/export.json")"
