#!/usr/bin/env bash
# F3 through the example BITFAX.BAT of the build's program folder, the ways
# offices fax today: a mail-to-fax service (a local SMTP server of the
# test's own behind msmtp as sendmail) delivers one mail whose PDF holds
# the letter's text; with the SMTP server down the batch says so and fails;
# a HylaFAX server (a recording sendfax) gets host, number and the PDF;
# without a setting and a modem the batch says what to set. Every attempt
# leaves its line in FAXJOURNAL.TXT, which zettutil faxlog prints.
. "$(dirname "$0")/lib.sh"

if ! command -v pdftotext >/dev/null; then
    echo "skipped: pdftotext (poppler-utils) is not installed"
    exit 0
fi
# The SMTP server needs a Python with aiosmtpd (python3-aiosmtpd).
SMTP_PYTHON=
for p in python3 /usr/bin/python3; do
    if "$p" -c 'import aiosmtpd' 2>/dev/null; then SMTP_PYTHON=$p; break; fi
done
MAIL_WAY=yes
if [ -z "$SMTP_PYTHON" ] || ! command -v msmtp >/dev/null; then
    MAIL_WAY=no
    echo "skipped: the mail-to-fax way needs python3-aiosmtpd and msmtp"
fi

dir=$(make_folder fax)
# The build lays the example batch out only once (it is the user's file from
# then on): the test's folder gets the one of the source tree.
cp "$(dirname "$0")/../../data/BITFAX.BAT" "$dir/BITFAX.BAT"
faxdir="$WORK/fax dir"
mkdir -p "$faxdir" "$WORK/home" "$WORK/tmp" "$WORK/bin" "$WORK/smtp/mail"
# No modem, whatever /etc/efax.rc names: the fax directory's .efaxrc is read last.
echo "DEV=ttyZETTNOSUCH" > "$faxdir/.efaxrc"
export HOME="$WORK/home" TMPDIR="$WORK/tmp"
unset ZETT_FAX ZETT_FAX_FROM EMAIL

SMTP_PID=
stop_smtp() {
    [ -n "$SMTP_PID" ] || return 0
    kill "$SMTP_PID" 2>/dev/null
    wait "$SMTP_PID" 2>/dev/null
    SMTP_PID=
}
trap 'stop_smtp; cleanup' EXIT

# The SMTP server: every mail it takes as mail/mailN.eml, the envelope first;
# the port it listens on in smtp/port.
cat > "$WORK/smtp/sink.py" <<'PY'
import asyncio, os, sys
from aiosmtpd.smtp import SMTP

folder = sys.argv[1]

class Sink:
    async def handle_DATA(self, server, session, envelope):
        mails = os.path.join(folder, "mail")
        path = os.path.join(mails, "mail%d" % (len(os.listdir(mails)) + 1))
        with open(path + ".tmp", "wb") as f:
            f.write(("X-Envelope-From: %s\r\nX-Envelope-To: %s\r\n" %
                     (envelope.mail_from, ",".join(envelope.rcpt_tos))).encode())
            f.write(envelope.original_content or envelope.content)
        os.rename(path + ".tmp", path + ".eml")
        return "250 OK"

async def main():
    server = await asyncio.get_running_loop().create_server(lambda: SMTP(Sink()), "127.0.0.1", 0)
    with open(os.path.join(folder, "port.tmp"), "w") as f:
        f.write(str(server.sockets[0].getsockname()[1]))
    os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
    await server.serve_forever()

asyncio.run(main())
PY

# sendmail is msmtp with a configuration of the test's own.
cat > "$WORK/bin/sendmail" <<SH
#!/bin/sh
exec msmtp --file="$WORK/msmtprc" "\$@"
SH
# sendfax records its arguments and keeps the PDF; the server queues job 9.
cat > "$WORK/bin/sendfax" <<SH
#!/bin/sh
printf '%s\n' "\$@" > "$WORK/sendfax.args"
for last do :; done
cp "\$last" "$WORK/sendfax.pdf"
echo 'request id is 9 (group id 9) for host faxhost (1 file)'
SH
# The command interpreter records the batch's exit code.
cat > "$WORK/bin/recsh" <<SH
#!/bin/sh
case \$1 in -c) exec /bin/sh "\$@" ;; esac
/bin/sh "\$@"
code=\$?
echo \$code > "$WORK/batch.tmp"; mv "$WORK/batch.tmp" "$WORK/batch.rc"
exit \$code
SH
chmod +x "$WORK/bin/sendmail" "$WORK/bin/sendfax" "$WORK/bin/recsh"
export PATH="$WORK/bin:$PATH" COMSPEC="$WORK/bin/recsh"

# The defaults that the first start writes, then the fax directory.
first_start "$dir"
python3 - "$dir/ZETT.CFG" "$faxdir" <<'PY'
import sys
path, faxdir = sys.argv[1], sys.argv[2].encode("cp437")
cfg = bytearray(open(path, "rb").read())
assert len(cfg) == 1780
cfg[1262:1262 + 256] = bytes([len(faxdir)]) + faxdir + bytes(255 - len(faxdir))
open(path, "wb").write(bytes(cfg))
PY

faxfile="$faxdir/DRKMEI.\$\$\$"
batch_ended() { [ -s "$WORK/batch.rc" ]; }
# batch_ended_with CODE: waits for the batch's end, then compares its code.
batch_ended_with() { wait_until "$TIMEOUT" batch_ended && test "$(cat "$WORK/batch.rc")" = "$1"; }
# F3 on the open letter, which is then to come back exactly as it was.
fax_letter() {
    rm -f "$WORK/batch.rc"
    BEFORE=$(screen)
    keys F3
}
screen_as_before() { [ "$(screen)" = "$BEFORE" ]; }
form_back() { wait_until "$TIMEOUT" screen_as_before; }
# The journal's last line as: number|fax file|way|result.
last_entry() { tail -n 1 "$faxdir/FAXJOURNAL.TXT" | cut -f 2- | tr '\t' '|'; }
entry_starts() { [[ $(last_entry) == "$1"* ]]; }
tmp_empty() { [ -z "$(ls -A "$WORK/tmp")" ]; }
# same_text PDF: the non-empty lines of the PDF's text are those of the
# fax file (code page 437, CR LF), blanks at their ends aside.
same_text() {
    pdftotext -layout "$1" "$WORK/pdf.txt" || return 1
    python3 - "$faxfile" "$WORK/pdf.txt" <<'PY'
import sys
want = [l.strip() for l in open(sys.argv[1], "rb").read().decode("cp437").split("\r\n") if l.strip()]
got = [l.strip() for l in open(sys.argv[2], encoding="utf-8").read().replace("\f", "\n").split("\n") if l.strip()]
if want != got:
    print("want", want, "\ngot ", got)
    sys.exit(1)
PY
}
# reopen: ends zett, starts it again (with the environment as it now is)
# and opens the letter.
reopen() {
    keys F10
    wait_for "F2 Neu" >/dev/null
    keys F10
    wait_exit "$dir" >/dev/null
    start_zett "$dir"
    wait_for "F2 Neu" >/dev/null
    keys Enter
    wait_for "F3 Faxen" >/dev/null
}

if [ "$MAIL_WAY" = yes ]; then
    "$SMTP_PYTHON" "$WORK/smtp/sink.py" "$WORK/smtp" &
    SMTP_PID=$!
    check "the SMTP server listens" wait_until "$TIMEOUT" test -s "$WORK/smtp/port"
    cat > "$WORK/msmtprc" <<RC
defaults
auth off
tls off
account sink
host 127.0.0.1
port $(cat "$WORK/smtp/port")
from nobody@example.org
account default : sink
RC
    chmod 600 "$WORK/msmtprc"
    export ZETT_FAX='mail:%n@fax.example.net' ZETT_FAX_FROM=buero@example.org
fi

start_zett "$dir"
check "the list is up again" wait_for "F2 Neu"
keys F2
check "F2 opens the form on its kind menu" wait_for "Briefart"
keys Down
keys -l "Dr. K. Meier"
check "the recipient is typed" wait_for "Dr. K. Meier"
keys Down Down Down Down
keys -l "0221 / 47 11"
check "the fax number is typed" wait_for "0221 / 47 11"
keys Down Down Down Down
keys -l "Guten Tag, Herr Müller,"
keys Enter
keys -l "anbei die Unterlagen. Grüße aus Köln"
check "the text is typed" wait_for "Grüße aus Köln"

if [ "$MAIL_WAY" = yes ]; then
    mail_arrived() { [ -s "$WORK/smtp/mail/mail1.eml" ]; }
    fax_letter
    check "F3 mails the fax" wait_until "$TIMEOUT" mail_arrived
    check "the batch ends with 0" batch_ended_with 0
    check "the form comes back" form_back
    check "the fax file is there" test -s "$faxfile"
    # The mail: its envelope and headers, its text, its PDF.
    python3 - "$WORK/smtp/mail/mail1.eml" "$WORK/mail.pdf" > "$WORK/mail.check" 2>&1 <<'PY'
import email, sys
from email import policy
msg = email.message_from_binary_file(open(sys.argv[1], "rb"), policy=policy.default)
problems = []
def want(what, got, expected):
    if got != expected:
        problems.append("%s: %r, not %r" % (what, got, expected))
want("envelope to", msg["X-Envelope-To"], "02214711@fax.example.net")
want("envelope from", msg["X-Envelope-From"], "buero@example.org")
want("To", str(msg["To"]), "02214711@fax.example.net")
want("From", str(msg["From"]), "buero@example.org")
parts = list(msg.iter_parts())
want("parts", [p.get_content_type() for p in parts], ["text/plain", "application/pdf"])
text = parts[0].get_content()
for needed in ("02214711", "DRKMEI.$$$"):
    if needed not in text:
        problems.append("the text lacks " + needed + ": " + text)
want("attachment name", parts[1].get_filename(), "DRKMEI.pdf")
open(sys.argv[2], "wb").write(parts[1].get_content())
print("\n".join(problems))
sys.exit(1 if problems else 0)
PY
    code=$?
    check "one mail to 02214711@fax.example.net from the sender, naming file and number" \
        test "$code:$(ls "$WORK/smtp/mail")" = "0:mail1.eml"
    [ "$code" = 0 ] || cat "$WORK/mail.check"
    check "its PDF attachment holds the letter's text" same_text "$WORK/mail.pdf"
    check "the journal has its line" test "$(last_entry)" = '02214711|DRKMEI.$$$|mail:02214711@fax.example.net|sent'
    check "the PDF's folder is removed" tmp_empty

    # The SMTP server down: the batch says so and waits for Enter.
    stop_smtp
    fax_letter
    check "the batch reports the failure" wait_for "not sent (sendmail"
    check "in German too" wait_for "nicht gesendet (sendmail"
    keys Enter
    check "the batch ends with 5 (not sent)" batch_ended_with 5
    check "the form comes back" form_back
    check "the journal says failed" \
        entry_starts '02214711|DRKMEI.$$$|mail:02214711@fax.example.net|failed: fax to 02214711 not sent (sendmail '
    check "no second mail" test "$(ls "$WORK/smtp/mail")" = "mail1.eml"
    check "the PDF's folder is removed" tmp_empty
fi

# A fax server: sendfax gets host, no cover page, the number and the PDF.
export ZETT_FAX=hylafax:faxhost
reopen
sent_to_server() { [ -s "$WORK/sendfax.pdf" ]; }
fax_letter
check "F3 hands the fax to sendfax" wait_until "$TIMEOUT" sent_to_server
check "the batch ends with 0" batch_ended_with 0
check "the form comes back" form_back
check "sendfax gets -h faxhost -n -d 02214711 and a PDF" \
    bash -c '[[ $(head -n 5 "$1" | tr "\n" " ") == "-h faxhost -n -d 02214711 " && $(sed -n 6p "$1") == */DRKMEI.pdf ]]' _ "$WORK/sendfax.args"
check "the PDF holds the letter's text" same_text "$WORK/sendfax.pdf"
check "the journal has its line" test "$(last_entry)" = '02214711|DRKMEI.$$$|hylafax:faxhost|queued, job 9'
check "the PDF's folder is removed" tmp_empty

# No setting and no modem: what to set, in German and in English.
unset ZETT_FAX ZETT_FAX_FROM
reopen
fax_letter
check "the batch says in German what to set" wait_for "kein Faxweg eingerichtet: ZETT_FAX=hylafax:RECHNER"
check "and in English" wait_for "no way to fax is set up: set ZETT_FAX=hylafax:HOST"
keys Enter
check "the batch ends with 3" batch_ended_with 3
check "the form comes back" form_back
check "the journal has its line" entry_starts '02214711|DRKMEI.$$$|none|failed: no way to fax is set up: '

keys F10
check "F10 stores the letter" wait_for "F2 Neu"
keys F10
check "the program ends" test "$(wait_exit "$dir")" = 0

# zettutil faxlog: the journal of the fax directory that ZETT.CFG names.
"$dir/zettutil" faxlog "$dir" > "$WORK/faxlog.out" 2> "$WORK/faxlog.err"; code=$?
check "zettutil faxlog exits 0" test "$code:$(cat "$WORK/faxlog.err")" = "0:"
attempts=4
[ "$MAIL_WAY" = yes ] || attempts=2
check "it prints a heading and one line per attempt" test "$(wc -l < "$WORK/faxlog.out")" = $((attempts + 1))
faxlog_columns() {
    head -n 1 "$1" | grep -qE '^when +number +fax file +way +result$' &&
        tail -n 1 "$1" | grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}  02214711  DRKMEI\.\$\$\$  +none +failed: no way'
}
check "in columns" faxlog_columns "$WORK/faxlog.out"
check "the queued fax with its job" grep -q "hylafax:faxhost  *queued, job 9$" "$WORK/faxlog.out"
"$dir/zettutil" faxlog > "$WORK/faxlog2.out" 2>&1
check "without DIR, the program folder zettutil lies in" cmp "$WORK/faxlog.out" "$WORK/faxlog2.out"

finish
