#!/usr/bin/env bash
# An unattended run (VELM_SMOKE_TEST=1) never waits for a box nobody can answer: a
# start-up that has something to report writes it to standard error and ends non-zero,
# within seconds, for every kind of unusable expert.txt; a whole one shows the main menu.
# Usage: unattended_start_up_test.sh VELM_EXECUTABLE GOOD_EXPERT_TXT
set -u
velm="$1"
good="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# run NAME EXPECTED_STATUS EXPECTED_STDERR_TEXT (a fixed string; empty: nothing)
run() {
  local name="$1" want="$2" text="$3" home="$work/$1"
  env VELM_HOME="$home" QT_QPA_PLATFORM=offscreen VELM_SMOKE_TEST=1 \
    timeout 20 "$velm" >"$work/$name.out" 2>"$work/$name.err"
  local status=$?
  if [ "$status" -eq 124 ]; then
    echo "FAIL $name: still running after 20 s (waiting for a box?)"; failures=$((failures + 1)); return
  fi
  if [ "$status" -ne "$want" ]; then
    echo "FAIL $name: exit $status, expected $want"; cat "$work/$name.err"; failures=$((failures + 1)); return
  fi
  if [ -n "$text" ] && ! grep -qF -- "$text" "$work/$name.err"; then
    echo "FAIL $name: standard error lacks \"$text\":"; cat "$work/$name.err"; failures=$((failures + 1)); return
  fi
  echo "ok   $name (exit $status)"
}

notFound="VELM Database file not found. Make sure it is present in the VELM directory"

mkdir -p "$work/empty" && : >"$work/empty/expert.txt"
run empty 1 "$notFound"

mkdir -p "$work/random" && head -c 4096 /dev/urandom >"$work/random/expert.txt"
run random 1 "$notFound"

mkdir -p "$work/directory/expert.txt"
run directory 1 "$notFound"

# Cut short in the middle of the syndromes: read only in part.
mkdir -p "$work/truncated"
head -c 2000 "$good" >"$work/truncated/expert.txt"
run truncated 1 "was not read completely"

mkdir -p "$work/whole" && cp "$good" "$work/whole/expert.txt"
run whole 0 ""
grep -qF "main menu shown: $work/whole" "$work/whole.out" || {
  echo "FAIL whole: the main menu was not reported"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ]
