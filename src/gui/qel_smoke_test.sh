#!/usr/bin/env bash
# Starts qel on an empty program folder, waits for its INI and configuration files, asks it
# to close with SIGTERM and checks that it exits with status 0 after writing its settings.
set -u
qel=${1:?usage: qel_smoke_test.sh <path to qel>}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
fail() { echo "smoke: $*"; [ -f "$home/qel.ini" ] && cat "$home/qel.ini"; exit 1; }

QEL_HOME=$home "$qel" &
pid=$!
for _ in $(seq 1 1200); do
  [ -f "$home/qel.ini" ] && [ -f "$home/qel.cfg" ] && break
  kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "qel ended early with status $?"; }
  sleep 0.1
done
[ -f "$home/qel.ini" ] || { kill -KILL "$pid"; fail "qel.ini was not created"; }
[ -f "$home/qel.cfg" ] || { kill -KILL "$pid"; fail "qel.cfg was not created"; }

kill -TERM "$pid"
for _ in $(seq 1 600); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fail "qel did not close on SIGTERM"; fi
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"

# The six keys of section CEcApp, with the values this build writes.
section=$(awk '/^\[/{on = (tolower($0) == "[cecapp]")} on' "$home/qel.ini")
for kv in "ProgramVersion=2405" "UseOldHelp=0" "InstrumentModel=2300" "InstrumentModelExt=6" \
          "HideWin8PinTipOnStartup=0" "AutoscanDisabledOnStartup=0"; do
  key=${kv%%=*}
  value=$(printf '%s\n' "$section" | tr -d '\r' | awk -F= -v k="$key" '$1 == k {print $2}')
  [ "$key=$value" = "$kv" ] || fail "expected $kv in [CEcApp], found '$value'"
done
echo "smoke: ok"
