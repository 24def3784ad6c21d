#!/bin/sh
# BITFAX.BAT - Faxversand fuer Zettelfix unter Linux.
# BITFAX.BAT - fax sending for Zettelfix on Linux.
#
# Trotz des Namens ein POSIX-Shell-Skript; Zettelfix startet es mit sh.
# Despite its name a POSIX shell script; Zettelfix runs it with sh.
#
# Aufruf wie bei BitFax / called as BitFax was:
#   BITFAX.BAT -F<Faxdatei> -P<Faxnummer>
# Die Faxdatei ist Text in Codeseite 437. Sie wird nach Latin-1 gewandelt,
# mit efix zu G3-Faxseiten gemacht und mit "fax send" (Paket efax) gesendet.
# The fax file is code page 437 text. It is turned into latin1, made into
# G3 fax pages with efix and sent with "fax send" (Debian package efax).
#
# Das Modem stellt efax ein: DEV=ttyS0 (Geraet unter /dev) in /etc/efax.rc
# oder ~/.efaxrc.  The modem is efax's setting: DEV=ttyS0 (a device below
# /dev) in /etc/efax.rc or ~/.efaxrc.
#
# Rueckgabe / exit codes: 0 gesendet / sent, 2 falscher Aufruf / bad call,
# 3 efax oder Modem fehlt / efax or modem missing, sonst der von fax send /
# else that of fax send.
#
# Diese Datei gehoert Ihnen: Zettelfix ueberschreibt sie nicht.
# This file is yours: Zettelfix does not overwrite it.

# Meldung, und am Terminal auf Enter warten, damit sie zu lesen ist, bevor
# Zettelfix den Bildschirm wieder uebernimmt.
# A message; on a terminal wait for Enter so that it can be read before
# Zettelfix takes the screen back.
fail() {
    code=$1
    shift
    printf 'BITFAX: %s\n' "$@" >&2
    if [ -t 0 ]; then
        printf 'Weiter mit Enter / press Enter ... ' >&2
        read -r _ || :
    fi
    exit "$code"
}

file=
number=
in_number=no
# Leerzeichen in der Nummer trennen sie in mehrere Woerter: die Woerter nach
# -P gehoeren noch zur Nummer.  Blanks inside the number split it into
# several words: the words after -P still belong to the number.
for arg do
    case $arg in
    -[Ff]*) file=${arg#??}; in_number=no ;;
    -[Pp]*) number=${arg#??}; in_number=yes ;;
    *) if [ "$in_number" = yes ]; then number=$number$arg; fi ;;
    esac
done

[ -n "$file" ] || fail 2 "keine Faxdatei (-F) angegeben" "no fax file given (-F)"
[ -r "$file" ] || fail 2 "Faxdatei nicht lesbar: $file" "cannot read the fax file: $file"

# Nur Waehlzeichen gehen an das Modem; Trennzeichen fallen weg.
# Only dialling characters reach the modem; separators are dropped.
number=$(printf '%s' "$number" | tr -d ' \t()/-')
case $number in
'' | *[!0-9+*#,]*)
    fail 2 "ungueltige Faxnummer: $number" "invalid fax number: $number" ;;
esac

for tool in efix fax iconv; do
    command -v "$tool" >/dev/null 2>&1 ||
        fail 3 "$tool fehlt: bitte das Paket efax installieren (apt install efax)" \
            "$tool is missing: please install the efax package (apt install efax)"
done

# Das Modemgeraet so, wie fax es liest (der letzte DEV= Eintrag gilt).
# The modem device as fax reads it (the last DEV= setting counts).
dev=cua1
for rc in /etc/efax.rc "${HOME:-/nonexistent}/.efaxrc" ./.efaxrc; do
    [ -r "$rc" ] || continue
    line=$(sed -n 's/^[[:space:]]*DEV=\([^[:space:]#;]*\).*/\1/p' "$rc" | tail -n 1)
    [ -n "$line" ] && dev=$(printf '%s' "$line" | tr -d "\"'")
done
[ -c "/dev/$dev" ] ||
    fail 3 "kein Faxmodem eingerichtet: /dev/$dev fehlt (DEV= in /etc/efax.rc oder ~/.efaxrc)" \
        "no fax modem configured: /dev/$dev is missing (DEV= in /etc/efax.rc or ~/.efaxrc)"

work=$(mktemp -d "${TMPDIR:-/tmp}/bitfax.XXXXXX") || fail 3 "kein Arbeitsordner" "no work folder"
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP

# Codeseite 437 mit CR LF -> Latin-1 mit LF; was Latin-1 nicht hat, wird umschrieben.
# Code page 437 with CR LF -> latin1 with LF; what latin1 lacks is transliterated.
tr -d '\r' <"$file" | iconv -f CP437 -t LATIN1//TRANSLIT >"$work/fax.txt" ||
    fail 2 "Faxdatei nicht umwandelbar: $file" "cannot convert the fax file: $file"
efix -ve -i text -o tiffg3 -n "$work/fax.%03d" "$work/fax.txt" ||
    fail 2 "efix konnte die Faxseiten nicht erzeugen" "efix could not make the fax pages"

fax send "$number" "$work"/fax.[0-9][0-9][0-9]
sent=$?
[ "$sent" -eq 0 ] || fail "$sent" "Fax an $number nicht gesendet (fax send: $sent)" \
    "fax to $number not sent (fax send: $sent)"
exit 0
