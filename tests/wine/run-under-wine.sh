#!/usr/bin/env bash
# Runs Windows test programs under Wine, on an X display and in a Wine prefix of their own.
#
#   run-under-wine.sh start SESSION_DIR PREFIX_DIR   start Xvfb and a persistent wineserver, boot the prefix
#   run-under-wine.sh run   SESSION_DIR PREFIX_DIR PROGRAM.exe [ARGS...]
#   run-under-wine.sh stop  SESSION_DIR PREFIX_DIR   stop the wineserver and Xvfb
#
# CTest calls start and stop as fixtures around the Wine tests, so one display and one booted
# prefix serve the whole run. `run` without a started session starts one and stops it afterwards.
# Every wait is a bounded poll; nothing here sleeps to let something happen.
set -euo pipefail

command=${1:?command}
session=$(realpath -m "${2:?session directory}")
prefix=$(realpath -m "${3:?prefix directory}")
shift 3

export WINEPREFIX=$prefix
export WINEARCH=${KELVARA_WINE_ARCH:-win32}  # win64 for the 64-bit build
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WINELOADER WINESERVER

state=$session/session.env

log() { echo "run-under-wine: $*" >&2; }

# Polls a condition (a shell command) every tenth of a second until it holds or the deadline passes.
poll() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# A live process (not a zombie) with this pid and this command name.
alive() {
    local pid=$1 name=$2 stat
    [[ -r /proc/$pid/stat ]] || return 1
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
    [[ $stat == "$pid ($name) "* && $stat != "$pid ($name) Z"* ]]
}

dead() { ! alive "$@"; }

display_known() { [[ -s $session/display ]] && grep -q '^[0-9][0-9]*$' "$session/display"; }

stop_session() {
    if [[ -f $state ]]; then
        # shellcheck disable=SC1090
        source "$state"
        DISPLAY=$KELVARA_DISPLAY timeout 60 wineserver -k >/dev/null 2>&1 || true
        timeout 30 wineserver -w >/dev/null 2>&1 || log "wineserver for $prefix still running"
        if alive "$KELVARA_XVFB_PID" Xvfb; then
            kill "$KELVARA_XVFB_PID" 2>/dev/null || true
            poll 10 dead "$KELVARA_XVFB_PID" Xvfb || kill -9 "$KELVARA_XVFB_PID" 2>/dev/null || true
        fi
        rm -f "$state"
    else
        timeout 60 wineserver -k >/dev/null 2>&1 || true
        timeout 30 wineserver -w >/dev/null 2>&1 || true
    fi
}

# There is no window manager on our display: Wine then draws every frame and caption itself,
# and hiding a window does not wait for a manager's acknowledgement that never comes.
unmanaged_windows() {
    timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
        >>"$session/wine.log" 2>&1 </dev/null
}

# Wine as packaged here does not find its own fonts: the dialogs would fall back to bitmap
# fonts and the title bar's close box to a letter. Linked into the prefix, Tahoma serves the
# standard dialog font and Marlett the caption buttons.
wine_fonts() {
    local fonts=$prefix/drive_c/windows/Fonts font
    [[ -d /usr/share/wine/fonts && -d $fonts ]] || return 0
    for font in /usr/share/wine/fonts/*.ttf; do
        ln -sf "$font" "$fonts/"
    done
}

start_server() {
    if ! timeout 60 wineserver -p >>"$session/wine.log" 2>&1 </dev/null; then
        log "wineserver did not start"
        tail -5 "$session/wine.log" >&2
        stop_session
        return 1
    fi
}

start_session() {
    mkdir -p "$session"
    stop_session
    rm -f "$session/display"

    # Xvfb picks a free display itself and writes its number once it accepts clients.
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 \
        3>"$session/display" >"$session/xvfb.log" 2>&1 </dev/null &
    local xvfb=$!
    if ! poll 30 display_known; then
        log "Xvfb did not report a display"
        kill "$xvfb" 2>/dev/null || true
        cat "$session/xvfb.log" >&2
        return 1
    fi
    local display=:$(cat "$session/display")
    printf 'KELVARA_XVFB_PID=%s\nKELVARA_DISPLAY=%s\n' "$xvfb" "$display" >"$state"
    export DISPLAY=$display

    # A persistent server keeps the booted prefix's services up between the test programs.
    # Its output, and that of everything Wine starts, goes to a log file: a background
    # process holding CTest's pipes would make CTest wait for it.
    mkdir -p "$prefix"
    start_server || return 1

    # The first boot of a new prefix takes a while. A booted one needs nothing: Wine itself
    # updates a prefix older than its installation when the first program (reg) starts.
    local attempt
    for attempt in 1 2; do
        if { [[ -f $prefix/system.reg ]] || timeout 240 wineboot -i >>"$session/wine.log" 2>&1 </dev/null; } &&
            wine_fonts && unmanaged_windows; then
            log "display $display, prefix $prefix ready"
            return 0
        fi
        log "wineboot failed (attempt $attempt)"
        timeout 60 wineserver -k >/dev/null 2>&1 || true
        timeout 30 wineserver -w >/dev/null 2>&1 || true
        # A boot cut short leaves a prefix that only looks booted.
        rm -rf "$prefix"
        mkdir -p "$prefix"
        start_server || break
    done
    tail -20 "$session/wine.log" >&2
    stop_session
    return 1
}

run_program() {
    local own=0
    if [[ ! -f $state ]]; then
        own=1
        start_session
    fi
    # shellcheck disable=SC1090
    source "$state"
    export DISPLAY=$KELVARA_DISPLAY
    local out err rc=0
    out=$(mktemp "$session/run.XXXXXX")
    err=$(mktemp "$session/run.XXXXXX")
    timeout "${KELVARA_WINE_TIMEOUT:-240}" wine "$@" >"$out" 2>"$err" </dev/null || rc=$?
    cat "$out"
    cat "$err" >&2
    rm -f "$out" "$err"
    if ((own)); then
        stop_session
    fi
    return "$rc"
}

case $command in
    start) start_session ;;
    run) run_program "$@" ;;
    stop) stop_session ;;
    *) log "unknown command $command"; exit 2 ;;
esac
