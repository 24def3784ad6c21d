#!/bin/sh
# BITFAX.BAT - Faxversand fuer Zettelfix unter Linux.
# BITFAX.BAT - fax sending for Zettelfix on Linux.
#
# Trotz des Namens ein POSIX-Shell-Skript; Zettelfix startet es mit sh im
# Faxverzeichnis.  Despite its name a POSIX shell script; Zettelfix runs it
# with sh in the fax directory.
#
# Aufruf wie bei BitFax / called as BitFax was:
#   BITFAX.BAT -F<Faxdatei> -P<Faxnummer>
# Die Faxdatei ist Text in Codeseite 437.  The fax file is code page 437 text.
#
# Der Faxweg / the way to fax: ZETT_FAX
#   (nicht gesetzt / unset)  efax, wenn ein Faxmodem eingerichtet ist, sonst
#                   eine Zeile, was zu setzen ist / efax when a fax modem is
#                   set up, else one line saying what to set
#   efax            Faxmodem: die Faxdatei wird nach Latin-1 gewandelt, mit
#                   efix zu G3-Faxseiten gemacht und mit "fax send" (Paket
#                   efax) gesendet.  The fax file is turned into latin1, made
#                   into G3 pages with efix and sent with efax's "fax send".
#                   Das Modem: DEV=ttyS0 (Geraet unter /dev) in /etc/efax.rc,
#                   ~/.efaxrc oder ./.efaxrc (der letzte Eintrag gilt).
#                   The modem: DEV=ttyS0 (a device below /dev) in those
#                   files (the last setting counts).
#   hylafax, hylafax:RECHNER/HOST
#                   Faxserver: sendfax -n -d NUMMER (Paket hylafax-client)
#                   mit der Faxseite als PDF, an RECHNER oder den Server, den
#                   sendfax kennt (FAXSERVER).  Fax server: sendfax with the
#                   page as PDF, to HOST or sendfax's own server.
#   mail:ADRESSE/ADDRESS
#                   Mail-zu-Fax-Dienst: eine Mail an ADRESSE, in der %n fuer
#                   die Nummer steht (mail:%n@fax.example.net), mit der
#                   Faxseite als PDF-Anhang, ueber "sendmail -t" (jedes
#                   Mailsystem, auch msmtp).  Mail-to-fax service: a mail to
#                   ADDRESS, %n standing for the number, with the page as a
#                   PDF attachment, through "sendmail -t".
#                   Absender / sender: ZETT_FAX_FROM, sonst / else EMAIL,
#                   sonst setzt ihn das Mailsystem / else the mail system's.
#
# Die Faxseite als PDF macht "zettutil render" (A4, der Text wie gedruckt).
# zettutil wird gesucht: neben dieser Datei (der Programmordner des Builds),
# in ../../bin von ihr aus, wenn sie in share/zett liegt (installiert), sonst
# auf PATH.  The PDF page comes from "zettutil render" (A4, the text as
# printed). zettutil is looked for beside this file (the build's program
# folder), in ../../bin from it when it lies in share/zett (installed),
# else on PATH.
#
# An die Nummer kommen nur Waehlzeichen (0-9 + * # und , als Pause);
# Leerzeichen, ( ) / - . fallen weg.  The number keeps only dialling
# characters; blanks and ( ) / - . are dropped.
#
# Faxjournal / fax journal: je Versuch eine Zeile in FAXJOURNAL.TXT im
# Faxverzeichnis (zettutil faxlog zeigt es): Datum und Zeit, Nummer, Faxdatei,
# Weg, Ergebnis (sent, queued, job N oder failed: Grund), durch Tabulatoren
# getrennt.  One line per attempt, tab-separated: date and time, number, fax
# file, way, result (sent, queued, job N, or failed: reason).
#
# Rueckgabe / exit codes: 0 gesendet oder in der Warteschlange / sent or
# queued, 2 falscher Aufruf oder falsche Einstellung / bad call or setting,
# 3 nicht eingerichtet: kein Faxweg, Modem oder Programm fehlt / not
# configured: no way to fax, modem or program missing, 4 Faxseite nicht
# erzeugt / fax page not made, 5 nicht gesendet / not sent.
#
# Diese Datei gehoert Ihnen: Zettelfix ueberschreibt sie nicht.
# This file is yours: Zettelfix does not overwrite it.

journal_file=FAXJOURNAL.TXT
file=
number=
way=-
work=
journaled=no

# Ein Feld des Journals: ohne Steuerzeichen (Tabulator und Zeilenende
# trennen Felder und Zeilen).  A journal field without control characters.
field() {
    printf '%s' "$1" | tr -d '\000-\037\177'
}

# journal RESULT: die Zeile dieses Versuchs (nur eine).
# journal RESULT: this attempt's line (only one).
journal() {
    [ "$journaled" = no ] || return 0
    journaled=yes
    printf '%s\t%s\t%s\t%s\t%s\n' "$(date '+%Y-%m-%d %H:%M:%S')" "$(field "$number")" \
        "$(field "${file:--}")" "$(field "$way")" "$(field "$1")" >>"$journal_file" ||
        printf 'BITFAX: %s\n' "$journal_file nicht beschreibbar" "cannot write $journal_file" >&2
}

# Am Terminal auf Enter warten, damit die Meldung zu lesen ist, bevor
# Zettelfix den Bildschirm wieder uebernimmt.  On a terminal wait for Enter
# so that the message can be read before Zettelfix takes the screen back.
pause() {
    if [ -t 0 ]; then
        printf 'Weiter mit Enter / press Enter ... ' >&2
        read -r _ || :
    fi
}

# fail CODE DEUTSCH ENGLISH: Journal "failed: ENGLISH", Meldung, Ende.
# fail CODE GERMAN ENGLISH: journal "failed: ENGLISH", the message, the end.
fail() {
    code=$1
    journal "failed: $3"
    printf 'BITFAX: %s\n' "$2" "$3" >&2
    pause
    exit "$code"
}

# Die Nummer als Waehlzeichen (fuer alle Wege dieselben).
# The number as dialling characters (the same for every way).
dial_number() {
    printf '%s' "$1" | tr -d ' \t()/.-'
}

# Die letzte nicht leere Zeile einer Ausgabe, als Grund im Journal.
# The last line of an output that is not empty, as the journal's reason.
last_line() {
    sed -n 's/[[:cntrl:]]//g; /[^[:space:]]/h; ${x;p;}' "$1" 2>/dev/null
}

# run_logged OUT COMMAND...: die Ausgabe am Bildschirm und in OUT; setzt rc.
# run_logged OUT COMMAND...: the output on the screen and in OUT; sets rc.
run_logged() {
    out=$1
    shift
    { "$@"; echo $? >"$out.rc"; } 2>&1 | tee "$out" >&2
    rc=
    read -r rc <"$out.rc" 2>/dev/null || :
    [ -n "$rc" ] || rc=1
}

# Leerzeichen in der Nummer trennen sie in mehrere Woerter: die Woerter nach
# -P gehoeren noch zur Nummer.  Blanks inside the number split it into
# several words: the words after -P still belong to the number.
in_number=no
typed=
for arg do
    case $arg in
    -[Ff]*) file=${arg#??}; in_number=no ;;
    -[Pp]*) typed=${arg#??}; in_number=yes ;;
    *) if [ "$in_number" = yes ]; then typed=$typed$arg; fi ;;
    esac
done
number=$(dial_number "$typed")

[ -n "$file" ] || fail 2 "keine Faxdatei (-F) angegeben" "no fax file given (-F)"
[ -r "$file" ] || fail 2 "Faxdatei nicht lesbar: $file" "cannot read the fax file: $file"
case $number in
'' | *[!0-9+*#,]*) fail 2 "ungueltige Faxnummer: $number" "invalid fax number: $number" ;;
*[0-9]*) ;;
*) fail 2 "ungueltige Faxnummer: $number" "invalid fax number: $number" ;;
esac
# Werkzeuge bekommen die Faxdatei nie als Wort, das mit - anfaengt.
# Tools never get the fax file as a word starting with -.
case $file in
/*) path=$file ;;
*) path=./$file ;;
esac

# Eine einzelne Mailadresse NAME@DOMAIN aus harmlosen Zeichen.
# One mail address NAME@DOMAIN of harmless characters.
single_address() {
    case $1 in
    '' | *[!A-Za-z0-9._+=*#@-]* | *@*@* | @* | *@) return 1 ;;
    *@*) return 0 ;;
    *) return 1 ;;
    esac
}

# Das Modemgeraet so, wie fax es liest (der letzte DEV= Eintrag gilt).
# The modem device as fax reads it (the last DEV= setting counts).
modem_device() {
    dev=cua1
    for rcfile in /etc/efax.rc "${HOME:-/nonexistent}/.efaxrc" ./.efaxrc; do
        [ -r "$rcfile" ] || continue
        line=$(sed -n 's/^[[:space:]]*DEV=\([^[:space:]#;]*\).*/\1/p' "$rcfile" | tail -n 1)
        [ -n "$line" ] && dev=$(printf '%s' "$line" | tr -d "\"'")
    done
    [ -c "/dev/$dev" ]
}

# Der Faxweg aus ZETT_FAX.  The way to fax from ZETT_FAX.
setting=${ZETT_FAX-}
host=
address=
case $setting in
'')
    if modem_device; then
        way=efax
    else
        way=none
        fail 3 "kein Faxweg eingerichtet: ZETT_FAX=hylafax:RECHNER oder ZETT_FAX=mail:%n@GATEWAY setzen, oder ein Faxmodem (DEV= in ~/.efaxrc, /dev/$dev fehlt)" \
            "no way to fax is set up: set ZETT_FAX=hylafax:HOST or ZETT_FAX=mail:%n@GATEWAY, or a fax modem (DEV= in ~/.efaxrc, /dev/$dev is missing)"
    fi ;;
efax)
    way=efax ;;
hylafax)
    way=hylafax ;;
hylafax:*)
    host=${setting#hylafax:}
    way=hylafax:$host
    case $host in
    '' | -* | *[!A-Za-z0-9._:@-]*)
        fail 2 "ZETT_FAX=$setting: kein Rechnername nach hylafax:" "ZETT_FAX=$setting: no host name after hylafax:" ;;
    esac ;;
mail:*)
    template=${setting#mail:}
    way=mail:$template
    case $template in
    *%n*) ;;
    *) fail 2 "ZETT_FAX=$setting: die Adresse braucht %n fuer die Nummer" \
        "ZETT_FAX=$setting: the address needs %n for the number" ;;
    esac
    # Waehlpausen gibt es in einer Adresse nicht; ein Komma trennte Empfaenger.
    # An address has no dialling pause; a comma would part recipients.
    case $number in
    *,*) fail 2 "ungueltige Faxnummer fuer Mail (Waehlpause ,): $number" \
        "invalid fax number for mail (dialling pause ,): $number" ;;
    esac
    rest=$template
    while :; do
        case $rest in
        *%n*) address=$address${rest%%"%n"*}$number; rest=${rest#*"%n"} ;;
        *) address=$address$rest; break ;;
        esac
    done
    way=mail:$address
    single_address "$address" ||
        fail 2 "ZETT_FAX=$setting: ergibt keine Mailadresse: $address" \
            "ZETT_FAX=$setting: gives no mail address: $address" ;;
*)
    way=$setting
    fail 2 "unbekannte Einstellung ZETT_FAX=$setting (efax, hylafax, hylafax:RECHNER oder mail:ADRESSE mit %n)" \
        "unknown setting ZETT_FAX=$setting (efax, hylafax, hylafax:HOST or mail:ADDRESS with %n)" ;;
esac

trap '[ -z "$work" ] || rm -rf "$work"' EXIT
trap 'journal "failed: interrupted"; exit 130' INT TERM HUP

# Der Arbeitsordner fuer Seiten und Mail; er wird am Ende entfernt.
# The work folder for pages and mail; it is removed at the end.
make_work() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/bitfax.XXXXXX") ||
        fail 4 "kein Arbeitsordner fuer die Faxseite" "no work folder for the fax page"
    case $work in
    /*) ;;
    *) work=$PWD/$work ;;
    esac
}

# zettutil neben dieser Datei, in ../../bin von share/zett aus, sonst auf PATH.
# zettutil beside this file, in ../../bin from share/zett, else on PATH.
find_zettutil() {
    case $0 in
    */*) here=${0%/*} ;;
    *) here=. ;;
    esac
    zettutil=
    if [ -f "$here/zettutil" ] && [ -x "$here/zettutil" ]; then
        zettutil=$here/zettutil
    else
        case $here in
        */share/zett)
            if [ -f "$here/../../bin/zettutil" ] && [ -x "$here/../../bin/zettutil" ]; then
                zettutil=$here/../../bin/zettutil
            fi ;;
        esac
    fi
    [ -n "$zettutil" ] || zettutil=$(command -v zettutil 2>/dev/null) || zettutil=
    [ -n "$zettutil" ] ||
        fail 3 "zettutil fehlt: es macht die Faxseite (neben BITFAX.BAT oder auf PATH)" \
            "zettutil is missing: it makes the fax page (beside BITFAX.BAT or on PATH)"
}

# Die Faxseite als PDF (fuer Faxserver und Mail dieselbe): $pdf.
# The fax page as PDF (the same for fax server and mail): $pdf.
make_pdf() {
    find_zettutil
    make_work
    base=$(printf '%s' "${file##*/}" | sed 's/\..*//' | tr -cd 'A-Za-z0-9_-')
    [ -n "$base" ] || base=FAX
    pdf=$work/$base.pdf
    if ! "$zettutil" render --from escp --to pdf "$path" >"$pdf" 2>"$work/render.err" || [ ! -s "$pdf" ]; then
        cat "$work/render.err" >&2
        why=$(last_line "$work/render.err")
        fail 4 "Faxseite nicht erzeugt (zettutil render: $why)" "fax page not made (zettutil render: $why)"
    fi
}

send_efax() {
    for tool in efix fax iconv; do
        command -v "$tool" >/dev/null 2>&1 ||
            fail 3 "$tool fehlt: bitte das Paket efax installieren (apt install efax)" \
                "$tool is missing: please install the efax package (apt install efax)"
    done
    modem_device ||
        fail 3 "kein Faxmodem eingerichtet: /dev/$dev fehlt (DEV= in /etc/efax.rc oder ~/.efaxrc)" \
            "no fax modem configured: /dev/$dev is missing (DEV= in /etc/efax.rc or ~/.efaxrc)"
    make_work
    # Codeseite 437 mit CR LF -> Latin-1 mit LF; was Latin-1 nicht hat, wird umschrieben.
    # Code page 437 with CR LF -> latin1 with LF; what latin1 lacks is transliterated.
    tr -d '\r' <"$path" | iconv -f CP437 -t LATIN1//TRANSLIT >"$work/fax.txt" ||
        fail 4 "Faxdatei nicht umwandelbar: $file" "cannot convert the fax file: $file"
    efix -ve -i text -o tiffg3 -n "$work/fax.%03d" "$work/fax.txt" ||
        fail 4 "efix konnte die Faxseiten nicht erzeugen" "efix could not make the fax pages"
    fax send "$number" "$work"/fax.[0-9][0-9][0-9]
    rc=$?
    [ "$rc" -eq 0 ] ||
        fail 5 "Fax an $number nicht gesendet (fax send: $rc)" "fax to $number not sent (fax send: $rc)"
    journal sent
}

send_hylafax() {
    command -v sendfax >/dev/null 2>&1 ||
        fail 3 "sendfax fehlt: bitte das Paket hylafax-client installieren (apt install hylafax-client)" \
            "sendfax is missing: please install the hylafax-client package (apt install hylafax-client)"
    make_pdf
    set -- -n -d "$number"
    [ -z "$host" ] || set -- -h "$host" "$@"
    run_logged "$work/send.out" sendfax "$@" "$pdf"
    if [ "$rc" -ne 0 ]; then
        why=$(last_line "$work/send.out")
        fail 5 "Fax an $number nicht gesendet (sendfax $rc: $why)" "fax to $number not sent (sendfax $rc: $why)"
    fi
    job=$(sed -n 's/.*request id is \([0-9][0-9]*\).*/\1/p' "$work/send.out" | head -n 1)
    journal "queued${job:+, job $job}"
    printf 'BITFAX: %s\n' "Fax an $number in der Warteschlange${job:+, Auftrag $job}" \
        "fax to $number queued${job:+, job $job}" >&2
}

# sendmail auf PATH, sonst wo Mailsysteme es hinlegen.
# sendmail on PATH, else where mail systems put it.
find_sendmail() {
    sendmail=$(command -v sendmail 2>/dev/null) || sendmail=
    for s in /usr/sbin/sendmail /usr/lib/sendmail; do
        [ -n "$sendmail" ] && break
        [ -x "$s" ] && sendmail=$s
    done
    [ -n "$sendmail" ] ||
        fail 3 "sendmail fehlt: bitte ein Mailsystem einrichten (z. B. apt install msmtp-mta)" \
            "sendmail is missing: please set up a mail system (e.g. apt install msmtp-mta)"
}

# Die Mail: Text mit Faxdatei und Nummer, die Faxseite als PDF-Anhang.
# The mail: a text naming the fax file and the number, the page as PDF.
write_mail() {
    shown=$(printf '%s' "${file##*/}" | tr -c 'A-Za-z0-9.$_-' '?')
    boundary="=_zettfax_$$_$(date +%s)"
    [ -z "$from" ] || printf 'From: %s\n' "$from"
    printf 'To: %s\n' "$address"
    printf 'Subject: Fax an %s\n' "$number"
    printf 'Date: %s\n' "$(LC_ALL=C date '+%a, %d %b %Y %H:%M:%S %z')"
    printf 'MIME-Version: 1.0\n'
    printf 'Content-Type: multipart/mixed; boundary="%s"\n' "$boundary"
    printf '\n%s\n' "--$boundary"
    printf 'Content-Type: text/plain; charset=us-ascii\n'
    printf 'Content-Transfer-Encoding: 7bit\n\n'
    printf 'Fax von Zettelfix an %s, Faxdatei %s.\n' "$number" "$shown"
    printf 'Fax from Zettelfix to %s, fax file %s.\n' "$number" "$shown"
    printf '\n%s\n' "--$boundary"
    printf 'Content-Type: application/pdf; name="%s.pdf"\n' "$base"
    printf 'Content-Transfer-Encoding: base64\n'
    printf 'Content-Disposition: attachment; filename="%s.pdf"\n\n' "$base"
    base64 "$pdf" || return 1
    printf '%s\n' "--$boundary--"
}

send_mail() {
    find_sendmail
    from=${ZETT_FAX_FROM-}
    if [ -n "$from" ]; then
        single_address "$from" ||
            fail 2 "ZETT_FAX_FROM=$from ist keine Mailadresse" "ZETT_FAX_FROM=$from is no mail address"
    elif single_address "${EMAIL-}"; then
        from=$EMAIL
    fi
    make_pdf
    write_mail >"$work/mail" || fail 4 "Mail nicht erzeugt" "mail not made"
    set -- -t -oi
    [ -z "$from" ] || set -- "$@" -f "$from"
    run_logged "$work/send.out" "$sendmail" "$@" <"$work/mail"
    if [ "$rc" -ne 0 ]; then
        why=$(last_line "$work/send.out")
        fail 5 "Fax an $number nicht gesendet (sendmail $rc: $why)" "fax to $number not sent (sendmail $rc: $why)"
    fi
    journal sent
    printf 'BITFAX: %s\n' "Fax an $number als Mail an $address abgegeben" "fax to $number handed over as mail to $address" >&2
}

case $way in
efax) send_efax ;;
hylafax*) send_hylafax ;;
mail:*) send_mail ;;
esac
exit 0
