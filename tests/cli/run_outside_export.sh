#!/usr/bin/env bash
# run_outside_export.sh PREFIX CLI_EXE CHECKER_EXE FIXTURE_REG
# From outside: a new prefix of its own, the fixture's keys imported with
# Wine's regedit, then `wine brisvane-cli.exe export --format json` exactly as
# a user types it, and the checker reads what it wrote; export-defaults and
# compare-defaults of the whole prefix; and a backup put back by reg import.
set -euo pipefail
prefix="$1" cli="$2" checker="$3" fixture="$4"
source "$(dirname "$0")/../../scripts/lib.sh"
rm -rf "$prefix"
brisvane_private_prefix "$prefix"
trap 'brisvane_end_own_prefix $? "$prefix"' EXIT
# A version 5 file is UTF-16, so that names outside the code page import whole.
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$fixture"; } >"$prefix/fixture.reg"
wine regedit /S "$(winepath -w "$prefix/fixture.reg")" </dev/null >/dev/null 2>&1
wine "$cli" export --format json </dev/null >"$prefix/export.json"
wine "$checker" "$(winepath -w "$prefix/export.json")"

# export-defaults of the whole prefix (Wine's own types, the fixture's and
# the links), then compare-defaults of that file: every entry the same.
wine "$cli" export-defaults -o "$(winepath -w "$prefix/defaults.xml")" </dev/null >/dev/null 2>&1
compared="$(wine "$cli" compare-defaults "$(winepath -w "$prefix/defaults.xml")" </dev/null 2>&1)" || {
  echo "FAILED: compare-defaults of export-defaults gave exit $?: $compared" >&2
  exit 1
}
entries=$(grep -c '<Association ' "$prefix/defaults.xml")
same=$(grep -c '^一致 ' <<<"$compared")
if [ "$entries" -lt 3 ] || [ "$same" -ne "$entries" ]; then
  echo "FAILED: $same of $entries deployment entries matched: $compared" >&2
  exit 1
fi
echo "PASSED: compare-defaults found all $entries entries of export-defaults the same"

# backup, the keys deleted, Wine's reg import of the backup: Wine's own reg
# export of the keys is the same before and after.
keys=('HKLM\Software\Classes\.brvout' 'HKLM\Software\Classes\Brv.Outside')
for i in "${!keys[@]}"; do
  wine reg export "${keys[$i]}" "$(winepath -w "$prefix/before-$i.reg")" /y </dev/null >/dev/null 2>&1
done
wine "$cli" backup .brvout -o "$(winepath -w "$prefix/backup.reg")" </dev/null >/dev/null 2>&1
for key in "${keys[@]}"; do wine reg delete "$key" /f </dev/null >/dev/null 2>&1; done
if wine reg query "${keys[0]}" </dev/null >/dev/null 2>&1; then
  echo "FAILED: the fixture's keys were not deleted" >&2
  exit 1
fi
wine reg import "$(winepath -w "$prefix/backup.reg")" </dev/null >/dev/null 2>&1
for i in "${!keys[@]}"; do
  wine reg export "${keys[$i]}" "$(winepath -w "$prefix/after-$i.reg")" /y </dev/null >/dev/null 2>&1
  if ! cmp -s "$prefix/before-$i.reg" "$prefix/after-$i.reg"; then
    echo "FAILED: ${keys[$i]} differs after reg import of the backup" >&2
    diff <(iconv -f UTF-16 -t UTF-8 "$prefix/before-$i.reg") <(iconv -f UTF-16 -t UTF-8 "$prefix/after-$i.reg") >&2 || true
    exit 1
  fi
done
echo "PASSED: reg import of the backup put back every key and value"

# The README's recipes, by the command lines written there.
expect_exit() {
  local want="$1" got=0
  shift
  wine "$cli" "$@" </dev/null >/dev/null 2>&1 || got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAILED: brisvane-cli $* gave exit $got, not $want" >&2
    exit 1
  fi
}
# compare-defaults' exit codes, as the detection script maps them.
sed 's/ProgId="Brv.Outside"/ProgId="Brv.Elsewhere"/' "$prefix/defaults.xml" >"$prefix/drifted.xml"
printf '<DefaultAssociations>\n</DefaultAssociations>\n' >"$prefix/not-deployment.xml"
expect_exit 0 compare-defaults "$(winepath -w "$prefix/defaults.xml")"
expect_exit 1 compare-defaults "$(winepath -w "$prefix/drifted.xml")"
expect_exit 4 compare-defaults "$(winepath -w "$prefix/no-such-file.xml")"
expect_exit 5 compare-defaults "$(winepath -w "$prefix/not-deployment.xml")"
echo "PASSED: compare-defaults exits 0, 1, 4 and 5 as the detection script maps them"

# The scheduled task's command line: JSON Lines to a share, named by cmd's
# %COMPUTERNAME% and %USERNAME%.
mkdir -p "$prefix/share"
wine cmd /c "$(winepath -w "$cli") export --format jsonl -o $(winepath -w "$prefix/share")\\%COMPUTERNAME%-%USERNAME%.jsonl" \
  </dev/null >/dev/null 2>&1
written=("$prefix"/share/*.jsonl)
if [ ! -f "${written[0]}" ] || [[ "${written[0]}" == *%* ]]; then
  echo "FAILED: the scheduled task's command line wrote ${written[*]}" >&2
  exit 1
fi
lines=$(wc -l <"${written[0]}")
objects=$(grep -c '^{"computer":"[^"]*","user":"[^"]*","createdUtc":"[^"]*","kind":"\(extension\|protocol\)",.*}$' "${written[0]}")
if [ "$lines" -lt 3 ] || [ "$objects" -ne "$lines" ] || ! grep -q '"extension":".brvout"' "${written[0]}"; then
  echo "FAILED: $objects of $lines lines of ${written[0]} are objects with their machine" >&2
  exit 1
fi
echo "PASSED: the scheduled task's command line wrote $lines JSON lines to $(basename "${written[0]}")"

# diff of two exports: the same machine before and after a change.
wine "$cli" export -o "$(winepath -w "$prefix/machine-a.json")" </dev/null >/dev/null 2>&1
wine reg add 'HKLM\Software\Classes\Brv.Outside\shell\open\command' /ve /d 'C:\windows\system32\write.exe "%1"' /f \
  </dev/null >/dev/null 2>&1
wine "$cli" export -o "$(winepath -w "$prefix/machine-b.json")" </dev/null >/dev/null 2>&1
expect_exit 0 diff "$(winepath -w "$prefix/machine-a.json")" "$(winepath -w "$prefix/machine-a.json")"
expect_exit 1 diff "$(winepath -w "$prefix/machine-a.json")" "$(winepath -w "$prefix/machine-b.json")"
changed="$(wine "$cli" diff "$(winepath -w "$prefix/machine-a.json")" "$(winepath -w "$prefix/machine-b.json")" </dev/null 2>&1)" || true
if [[ "$changed" != *".brvout"*"write.exe"* ]]; then
  echo "FAILED: diff of the two exports did not name the change: $changed" >&2
  exit 1
fi
echo "PASSED: diff of two exports exits 0 and 1 and names what changed"

# A name outside ASCII typed on the command line reaches the program whole:
# Wine converts arguments through the Unix locale, which must exist (the
# scripts generate zh_CN.UTF-8). Only a UTF-8 locale can carry such a name.
case "${LC_ALL:-}" in
  *.UTF-8 | *.utf8)
    shown="$(wine "$cli" show '.brvöß文' </dev/null 2>&1)" || {
      echo "FAILED: show .brvöß文 gave exit $?: $shown" >&2
      exit 1
    }
    if [[ "$shown" != *"Prüfung 文档"* ]]; then
      echo "FAILED: show .brvöß文 did not show its type name: $shown" >&2
      exit 1
    fi
    echo "PASSED: a name outside ASCII on the command line"
    ;;
esac

# A write that fails midway leaves the export that was there whole. The
# file-size limit stops every write past 4 KiB (the export is larger), the
# signal it sends ignored so that the write fails instead; the server is
# kept running from before, so that the limit is the program's alone.
wineserver -p 60 >/dev/null 2>&1 || true  # already running: it stays for the next client
cp "$prefix/export.json" "$prefix/target.json"
target="$(winepath -w "$prefix/target.json")"
status=0
(
  ulimit -f 4
  trap '' XFSZ
  wine "$cli" export -o "$target" </dev/null >/dev/null 2>"$prefix/failed-write.txt"
) || status=$?
if [ "$status" -ne 4 ]; then
  echo "FAILED: a write past the limit gave exit $status, not 4" >&2
  exit 1
fi
if ! cmp -s "$prefix/export.json" "$prefix/target.json"; then
  echo "FAILED: the failed write left $(stat -c %s "$prefix/target.json") bytes of $(stat -c %s "$prefix/export.json")" >&2
  exit 1
fi
if compgen -G "$prefix/target.json.brisvane-*" >/dev/null; then
  echo "FAILED: the failed write left its temporary file" >&2
  exit 1
fi
echo "PASSED: a failed write left the old export whole"
