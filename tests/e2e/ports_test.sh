#!/usr/bin/env bash
# Printing to a port command that misbehaves: a command that never ends
# does not freeze the program (Esc stops the job, ends the command and says
# so), and a command that fails is reported with its status.
. "$(dirname "$0")/lib.sh"

dir=$(make_folder ports)

# Every process below pid $1, one a line.
descendants() {
    local child
    for child in $(pgrep -P "$1"); do
        echo "$child"
        descendants "$child"
    done
}

# Opens a new letter from the list and prints it with F2.
print_new_letter() {
    keys F2
    check "F2 opens the form on its kind menu" wait_for "Briefart"
    keys Down
    keys -l "Dr. K. Meier"
    check "the recipient is typed" wait_for "Dr. K. Meier"
    keys F2
}

# Leaves the form without storing, and the program from the list.
leave() {
    keys Escape
    check "Esc asks whether to drop the letter" wait_for "verwerfen?"
    keys J
    check "the list is back" wait_for "F2 Neu"
    keys Escape
    check "the program ends normally" test "$(wait_exit)" = 0
}

export ZETT_LPT1='|sleep 1000'
start_zett "$dir"
check "the list is up" wait_for "F2 Neu"
print_new_letter
zett=$(zett_pid)
command_runs() { [ -n "$(descendants "$zett")" ]; }
check "the print command runs" wait_until "$TIMEOUT" command_runs
commands=$(descendants "$zett")
keys Escape
check "Esc stops the job and says so" wait_for "Druckauftrag an LPT1 abgebrochen!"
all_gone() {
    local pid
    for pid in $commands; do kill -0 "$pid" 2>/dev/null && return 1; done
    return 0
}
check "the print command has been ended" wait_until "$TIMEOUT" all_gone
keys Enter
check "the box closes on the form" wait_gone "abgebrochen"
check "the form is back" wait_for "F4 Drucken ohne Logo"
leave

export ZETT_LPT1='|exit 3'
start_zett "$dir"
check "the list is up again" wait_for "F2 Neu"
print_new_letter
check "a command that fails is shown with its status" wait_for "Druckbefehl für LPT1 endete mit Status 3!"
keys Enter
check "the form is back after the box" wait_for "F4 Drucken ohne Logo"
leave

finish
