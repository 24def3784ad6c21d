# Helpers for the whole-program tests: a program folder made for the test
# and the real binary in tmux, driven with send-keys, read with capture-pane.
set -u

PROGRAM_SOURCE=${1:?program folder of the build}

# The screen holds umlauts and frame characters: tmux must run in UTF-8.
case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
    *UTF-8*|*utf8*|*UTF8*|*utf-8*) ;;
    *) export LC_ALL=C.UTF-8 ;;
esac
WORK=$(mktemp -d /tmp/zett-e2e-XXXXXX)
SOCKET="zett-e2e-$$"
FAILURES=0

cleanup() {
    stop_tmux
    rm -rf "$WORK"
}
trap cleanup EXIT

# A fresh program folder with the binaries and the program's own files.
make_folder() {
    local dir="$WORK/${1:-prog}"
    rm -rf "$dir"
    mkdir -p "$dir"
    cp -r "$PROGRAM_SOURCE"/. "$dir"/
    rm -f "$dir"/ZETT.CFG "$dir"/ZETT.KE3 "$dir"/ZETT.KI3
    echo "$dir"
}

# Starts zett of folder $1 in a shell in tmux at the given size (default
# 80 x 25); the shell records the exit code and the terminal modes after it.
start_zett() {
    local dir=$1 cols=${2:-80} rows=${3:-25}
    rm -f "$dir/exit.code" "$dir/stty.after"
    stop_tmux
    tmux -L "$SOCKET" -f /dev/null new-session -d -s t -x "$cols" -y "$rows" \
        "cd '$dir' && ./zett; echo \$? > exit.code; stty -a > stty.after; exec sleep 600"
    tmux -L "$SOCKET" set-option -g status off >/dev/null
    tmux -L "$SOCKET" resize-window -t t -x "$cols" -y "$rows" 2>/dev/null
}

# Ends this test's tmux server and waits until it is gone, so that the next
# session does not reach the dying server.
stop_tmux() {
    local i
    tmux -L "$SOCKET" kill-server 2>/dev/null
    for i in $(seq 1 50); do
        tmux -L "$SOCKET" list-sessions >/dev/null 2>&1 || return 0
        sleep 0.1
    done
}

keys() { tmux -L "$SOCKET" send-keys -t t "$@"; sleep 0.3; }
screen() { tmux -L "$SOCKET" capture-pane -t t -p; }
screen_colours() { tmux -L "$SOCKET" capture-pane -t t -p -e; }
screen_row() { screen | sed -n "${1}p"; }
# The zett started by this test's pane (a child of the pane's shell).
zett_pid() {
    local pane
    pane=$(tmux -L "$SOCKET" list-panes -t t -F '#{pane_pid}' 2>/dev/null) || return 1
    pgrep -P "$pane" -x zett
}

# Waits until the screen shows the text (up to 10 seconds).
wait_for() {
    local text=$1 i
    for i in $(seq 1 100); do
        screen | grep -qF -- "$text" && return 0
        sleep 0.1
    done
    return 1
}

# Waits until zett of folder $1 has ended; prints its exit code.
wait_exit() {
    local dir=$1 i
    for i in $(seq 1 100); do
        [ -s "$dir/exit.code" ] && { cat "$dir/exit.code"; return 0; }
        sleep 0.1
    done
    echo "none"
    return 1
}

check() {
    local what=$1; shift
    if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; FAILURES=$((FAILURES + 1)); fi
}

finish() {
    if [ "$FAILURES" -gt 0 ]; then
        echo "$FAILURES check(s) failed"; echo "--- last screen:"; screen 2>/dev/null; exit 1
    fi
    echo "all checks passed"
}
