#!/usr/bin/env bash
# A shipped task file, registered and carried out under Wine as the Task Scheduler would: Wine's
# schtasks registers it, the Task Scheduler's COM interface reads the task back (its settings, and
# its action where Wine gives it; Wine 8 gives none, and the action is then read from the file
# that was registered), Notifier.exe is put where the action's command points and started with
# exactly that command and its arguments, and its Log.dat line and the system call of its action
# are checked. The action really powers off or restarts, which ends the Wine session, so all of
# this runs in a Wine prefix of its own (wine-root-tasks beside the programs), never in the one
# the other tests share.
#   run-scheduled-task.sh <scheduled_task.exe> <Notifier.exe> <task file> <task name>
#                         <expected Log.dat line after the time> <ExitWindowsEx flags, hex>
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tool=$1 notifier=$2 task_file=$3 task=$4 expected_line=$5 flags=$6
bin=$(cd "$(dirname "$tool")" && pwd)
export DORMIVO_WINE_ROOT=$bin/wine-root-tasks
run() { "$here/wine-run.sh" "$@"; }
windows_path() { echo "Z:$(realpath "$1" | tr / '\\')"; }

work=$DORMIVO_WINE_ROOT/run
rm -rf "$work"
mkdir -p "$work"
cleanup() {
  WINEPREFIX=$DORMIVO_WINE_ROOT/prefix wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
printf '[Settings]\r\nNotify=1\r\nNotifyTimer=3\r\n' >"$work/Settings.dat"

# Register the file as it ships.
if ! run schtasks.exe /create /xml "$(windows_path "$task_file")" /tn "$task" /f >"$work/create.txt" 2>&1; then
  cat "$work/create.txt"
  echo "FAIL: schtasks /create /xml did not register $task_file"
  exit 1
fi
echo "== registered $(basename "$task_file") as $task"

# The settings the Task Scheduler read from it.
run "$tool" settings "$task" | tr -d '\r' >"$work/settings.txt" || {
  cat "$work/settings.txt"; echo "FAIL: the task cannot be read back"; exit 1; }
cat "$work/settings.txt"
for wanted in DisallowStartIfOnBatteries=0 StopIfGoingOnBatteries=0 StartWhenAvailable=0 \
  WakeToRun=0 Enabled=1 MultipleInstances=2 ExecutionTimeLimit=PT1H; do
  grep -qx "$wanted" "$work/settings.txt" || { echo "FAIL: the registered task has no $wanted"; exit 1; }
done

# Notifier.exe where the action's command points, with a short countdown.
run "$tool" install "$task" "$(windows_path "$task_file")" "$(windows_path "$notifier")" \
  "$(windows_path "$work/Settings.dat")" | tr -d '\r' >"$work/install.txt" || {
  cat "$work/install.txt"; echo "FAIL: Notifier.exe cannot be put where the task starts it"; exit 1; }
cat "$work/install.txt"
log=$(sed -n 's/^log=//p' "$work/install.txt")
[ -n "$log" ] || { echo "FAIL: no Log.dat path"; exit 1; }

# Start it as the task starts it, tracing the power calls; the action ends the session. The
# Task Scheduler runs it where it can (IRegisteredTask::Run); otherwise the action is started as
# the Task Scheduler would start it.
run reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ \
  /d 'user32.ExitWindowsEx;kernel32.SetSystemPowerState' /f >/dev/null 2>&1
run wineboot >/dev/null 2>&1  # the session's services start untraced
if WINEDEBUG=+relay timeout 120 "$here/wine-run.sh" "$tool" run "$task" >"$work/run.txt" \
  2>"$work/relay.txt"; then
  tr -d '\r' <"$work/run.txt"
  for _ in $(seq 60); do
    [ -s "$log" ] && break
    sleep 1
  done
  sleep 2
else
  echo "== the Task Scheduler does not run the task ($(tr -d '\r' <"$work/run.txt")): started as" \
    "it would start it"
  WINEDEBUG=+relay timeout 120 "$here/wine-run.sh" "$tool" start "$task" \
    "$(windows_path "$task_file")" >"$work/start.txt" 2>"$work/relay.txt" || true
  tr -d '\r' <"$work/start.txt"
fi

line=$(tail -n 1 "$log" 2>/dev/null | tr -d '\r' || true)
echo "== Log.dat: $line"
if ! [[ "$line" =~ ^\[[^]]+\](.*)$ ]] || [ "${BASH_REMATCH[1]}" != "$expected_line" ]; then
  echo "FAIL: Log.dat does not end with a line for \"$expected_line\""
  exit 1
fi
if ! grep -q "Call user32.ExitWindowsEx($(printf '%08x' "0x$flags"),00000000)" "$work/relay.txt"; then
  grep 'Call ' "$work/relay.txt" | head -5
  echo "FAIL: the executor did not call ExitWindowsEx($flags, 0)"
  exit 1
fi
echo "ok $task: $(basename "$task_file") registered, its action logged \"$expected_line\" and" \
  "called ExitWindowsEx($flags, 0)"
