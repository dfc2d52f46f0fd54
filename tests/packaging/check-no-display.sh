#!/usr/bin/env bash
# The window started where there is no display, or one that cannot be reached, prints one line that
# points to tessarine-cli and exits with status 1: no report on Qt's plugins, no abort.
#   check-no-display.sh TESSARINE
set -uo pipefail
program=$1
failures=0

# check CASE DISPLAY ARGUMENTS...
check() {
    local case=$1 display=$2
    shift 2
    local output status
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE ${display:+DISPLAY=$display} \
        "$program" "$@" 2>&1 </dev/null)
    status=$?
    local lines
    lines=$(printf '%s\n' "$output" | wc -l)
    if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || [[ "$output" != *"graphical display"*"tessarine-cli"* ]]; then
        echo "FAIL ($case): exit status $status, $lines line(s) of output:"
        printf '%s\n' "$output" | head -20
        failures=$((failures + 1))
    else
        echo "ok ($case): $output"
    fi
}

check "no display" ""
check "a display that cannot be reached" :77
check "images given" "" image.png
[ "$failures" -eq 0 ]
