# Shared by scripts/run, scripts/test and scripts/bench: install what is
# missing on a Debian machine, then configure and build.
set -euo pipefail

BRISVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BRISVANE_PACKAGES=(
  cmake make
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  googletest
  nlohmann-json3-dev libcli11-dev
  wine wine64
  xvfb xauth xdotool imagemagick
  fonts-wqy-microhei
  clang-format
  locales
)

brisvane_install_missing() {
  local missing=()
  for package in "${BRISVANE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Wine converts command lines, file names and environment strings through the
# Unix locale of its processes. Where zh_CN.UTF-8, the program's own locale,
# is not generated, Wine still gives code page 936 by its name, but every
# name outside ASCII in an argument or a path arrives mangled. Generated for
# the machine where we may, else privately under the build folder.
brisvane_ensure_locale() {
  locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8' && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo -n"
  if $sudo localedef -i zh_CN -f UTF-8 zh_CN.UTF-8 >/dev/null 2>&1 &&
     locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
    return 0
  fi
  local private="$BRISVANE_ROOT/build/locale"
  mkdir -p "$private"
  localedef -i zh_CN -f UTF-8 "$private/zh_CN.UTF-8" >/dev/null 2>&1 || true
  export LOCPATH="$private"
}

# brisvane_build DIR BUILD_TYPE [extra cmake args...]
brisvane_build() {
  local dir="$1" type="$2"
  shift 2
  cmake -S "$BRISVANE_ROOT" -B "$dir" \
    -DCMAKE_TOOLCHAIN_FILE="$BRISVANE_ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}

export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# A private Wine prefix for tests and benchmarks, never the user's own.
brisvane_private_prefix() {
  export WINEPREFIX="$1"
  mkdir -p "$WINEPREFIX"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 </dev/null || { echo "brisvane: wineboot failed in $WINEPREFIX" >&2; return 1; }
    # Unmanaged windows: without a window manager on the virtual display,
    # Wine would otherwise wait two seconds for every window it hides.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 </dev/null
    # Let the new prefix's first session end in full. Under a server kept
    # alive meanwhile, the next session's services start one by one, 10 s
    # apart, for 20 s after it, in the middle of the first tests.
    wineserver -w >/dev/null 2>&1 </dev/null || true
  fi
  # A program that faults ends at once with its backtrace on standard error,
  # instead of waiting for ever on a crash dialog nobody sees.
  if ! grep -q '"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg" 2>/dev/null; then
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 </dev/null ||
      echo "brisvane: could not switch off Wine's crash dialog in $WINEPREFIX" >&2
  fi
  # One persistent server, so that every test program starts quickly.
  wineserver -p >/dev/null 2>&1 </dev/null || true
  # Start the prefix's services now, with their output going nowhere: started
  # by the first test they would hold ctest's output pipe open for ever.
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}

# A test's own prefix takes about 700 MB, and a full run makes seventeen of
# them: on a machine short of disk the later ones fail to boot. Called on
# exit, this ends the prefix's server and removes a prefix whose test passed;
# one whose test failed stays for a look at what it holds.
brisvane_end_own_prefix() {
  local status="$1" prefix="$2"
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  [ "$status" -eq 0 ] && rm -rf "$prefix"
  return 0
}

# Says so, before anything is built, when the disk has less room than a
# build and its test prefixes need.
brisvane_check_free_disk() {
  local dir="$1" needed_kib=$((6 * 1024 * 1024)) free_kib
  free_kib=$(df -Pk "$dir" 2>/dev/null | awk 'NR == 2 { print $4 }')
  [ -n "$free_kib" ] || return 0
  if [ "$free_kib" -lt "$needed_kib" ]; then
    echo "brisvane: only $((free_kib / 1024)) MiB free under $dir; a build and its tests need about 6 GiB, and tests that cannot make their Wine prefix fail." >&2
  fi
}

# Wine ends the prefix's services (services.exe, explorer, plugplay, winedevice,
# svchost) whenever no program is left, and the next program that needs one
# starts it again in that program's own locale. Each start under another
# locale rewrites the locale's keys (Control Panel\International, Nls\Codepage,
# the font substitutes), so a test that compares the registry would see them
# change under it. One bare process held for the whole run keeps the services
# that a bare window starts running from before the first test to the end.
# Ended with the prefix's server.
brisvane_hold_services() {
  local probe="$1"
  wine "$probe" /stay >/dev/null 2>&1 </dev/null &
  wine "$probe" >/dev/null 2>&1 </dev/null || true
}

# ctest 3.25 now and then never sees that tests have ended: their processes
# are gone, or left unreaped, and ctest waits in epoll for ever. Seen on this
# kind of machine under load, 2 runs in 11. brisvane_guarded_ctest LOG ARGS...
# runs ctest with its output shown and kept in LOG; when ctest has run no test
# for two minutes without ending, it is stopped and the call returns
# BRISVANE_CTEST_STALLED. Otherwise it returns ctest's own status.
BRISVANE_CTEST_STALLED=86
brisvane_guarded_ctest() {
  local log="$1" idle=0
  shift
  ctest "$@" >"$log" 2>&1 &
  local ctest_pid=$!
  tail -n +1 -f --pid="$ctest_pid" "$log" &
  local tail_pid=$!
  while kill -0 "$ctest_pid" 2>/dev/null; do
    sleep 5
    # A test running is a live child; an ended one left unreaped is a zombie.
    if ps --ppid "$ctest_pid" -o stat= 2>/dev/null | grep -qv '^Z'; then idle=0; else idle=$((idle + 5)); fi
    if [ "$idle" -ge 120 ]; then
      echo "ctest has run no test for two minutes and has not ended: stopping it."
      kill "$ctest_pid" 2>/dev/null
      wait "$ctest_pid" 2>/dev/null
      wait "$tail_pid" 2>/dev/null
      return "$BRISVANE_CTEST_STALLED"
    fi
  done
  wait "$ctest_pid"
  local status=$?
  wait "$tail_pid" 2>/dev/null
  return "$status"
}

# The numbers of the tests a ctest log shows started but not ended, as a
# comma-separated list.
brisvane_unfinished_tests() {
  awk '/^ *Start +[0-9]+:/ { n = $2; sub(":", "", n); started[n] = 1 }
       /Test +#[0-9]+:/ { n = $0; sub(/.*Test +#/, "", n); sub(/:.*/, "", n); ended[n] = 1 }
       END { for (n in started) if (!(n in ended)) list = list (list == "" ? "" : ",") n; print list }' "$1"
}

# The numbers of the tests a ctest log shows failed within a tenth of a
# second and with no output, as a comma-separated list: too soon for Wine to
# have started the test's program at all. Seen twice in some forty full runs,
# each time with a different test, which then passed when run again.
brisvane_unstarted_failures() {
  awk '/Test +#[0-9]+:.*\*\*\*Failed +0\.0[0-9] sec/ { n = $0; sub(/.*Test +#/, "", n); sub(/:.*/, "", n); pending = n; next }
       pending != "" { if ($0 !~ /^ *$/ && $0 !~ /Start +[0-9]+:/ && $0 !~ /Test +#[0-9]+:/) pending = ""
                       else if ($0 ~ /Start +[0-9]+:|Test +#[0-9]+:/) { list = list (list == "" ? "" : ",") pending; pending = "" } }
       END { if (pending != "") list = list (list == "" ? "" : ",") pending; print list }' "$1"
}

# How many tests a ctest log reports failed.
brisvane_failure_count() {
  grep -Ec '\*\*\*(Failed|Timeout|Exception)|\*\*\*Not Run| Not Run ' "$1"
}

# Whether a ctest log reports a test that failed.
brisvane_reported_failures() {
  grep -Eq '\*\*\*(Failed|Timeout|Exception)|\*\*\*Not Run| Not Run ' "$1"
}
