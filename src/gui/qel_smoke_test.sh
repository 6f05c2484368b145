#!/usr/bin/env bash
# Starts qel on an empty program folder, waits for its INI and configuration files, asks it
# to close with SIGTERM and checks that it exits with status 0 after writing its settings.
# Every other signal that would end a program ends it the same way, and an output pipe that
# nobody reads ends nothing.
set -u
qel=${1:?usage: qel_smoke_test.sh <path to qel>}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
fail() { echo "smoke: $*"; [ -f "$home/qel.ini" ] && cat "$home/qel.ini"; exit 1; }

# Starts qel as from a terminal (no signal ignored) on an empty folder; `pipe` sends its
# output into a pipe whose reader has gone.
start() {
  rm -rf "${home:?}"/*
  if [ "${1:-}" = pipe ]; then
    QEL_HOME=$home env --default-signal "$qel" 2>&1 | true &
    pid=
    for _ in $(seq 1 100); do
      pid=$(pgrep -n -f -x "$qel") && break
      sleep 0.1
    done
    [ -n "$pid" ] || fail "qel did not start"
  else
    QEL_HOME=$home env --default-signal "$qel" &
    pid=$!
  fi
  for _ in $(seq 1 1200); do
    [ -f "$home/qel.ini" ] && [ -f "$home/qel.cfg" ] && break
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "qel ended early with status $?"; }
    sleep 0.1
  done
  [ -f "$home/qel.ini" ] || { kill -KILL "$pid"; fail "qel.ini was not created"; }
  [ -f "$home/qel.cfg" ] || { kill -KILL "$pid"; fail "qel.cfg was not created"; }
}

# Sends `signal` and checks the exit status 0 (read from `status_file` when qel is not this
# shell's child) and the settings written at exit.
end_with() {
  local signal=$1
  kill "-$signal" "$pid"
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fail "qel did not close on SIG$signal"; fi
  wait "$pid" 2>/dev/null
  status=$?
  [ "$status" -eq 0 ] || fail "exit status $status on SIG$signal"
  grep -q "^ProgramVersion=2405" <(tr -d '\r' < "$home/qel.ini") ||
    fail "settings not written on SIG$signal"
}

start
end_with TERM

# The six keys of section CEcApp, with the values this build writes.
section=$(awk '/^\[/{on = (tolower($0) == "[cecapp]")} on' "$home/qel.ini")
for kv in "ProgramVersion=2405" "UseOldHelp=0" "InstrumentModel=2300" "InstrumentModelExt=6" \
          "HideWin8PinTipOnStartup=0" "AutoscanDisabledOnStartup=0"; do
  key=${kv%%=*}
  value=$(printf '%s\n' "$section" | tr -d '\r' | awk -F= -v k="$key" '$1 == k {print $2}')
  [ "$key=$value" = "$kv" ] || fail "expected $kv in [CEcApp], found '$value'"
done

for signal in INT HUP QUIT USR1 USR2 ALRM XCPU XFSZ VTALRM PROF IO PWR RTMIN+1 RTMAX; do
  start
  end_with "$signal"
done

# Its output read by nobody: qel lives on (its start writes to standard error) until asked.
start pipe
sleep 1
kill -0 "$pid" 2>/dev/null || fail "qel ended with its output pipe closed"
kill -TERM "$pid"
for _ in $(seq 1 600); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "qel did not close on SIGTERM"; }
grep -q "^ProgramVersion=2405" <(tr -d '\r' < "$home/qel.ini") || fail "settings not written"
echo "smoke: ok"
