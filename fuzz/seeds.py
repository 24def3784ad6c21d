#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz corpora (corpus/NAME/seed-*).

    python3 fuzz/seeds.py BUILD_DATA_DIR

BUILD_DATA_DIR holds the built ZETT.PUL, ZETT.HIN and ZETT.HLP (build-test/data).
Inputs that hold two files start with the length of the first as two
little-endian bytes. Inputs that once found a fault are kept beside the seeds
under other names and are not written here."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")


def put(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "seed-" + name), "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def join(first, second):
    return struct.pack("<H", len(first)) + first + second


def pstr(text, cap):
    b = text.encode("cp437")[:cap]
    return bytes([len(b)]) + b + bytes(cap - len(b))


def config_record(scheme=2):
    r = bytearray(1780)
    r[0:13] = pstr("LPT1", 12)
    r[44] = scheme
    r[45:65] = bytes([0x0F, 0x00, 0x0F, 0x01, 0xF0, 0x70, 0x07, 0x07, 0x07, 0x00,
                      0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x07, 0x02, 0x02, 0x0F])
    r[65:85] = bytes([0x0F, 0x07, 0x0F, 0x05, 0x05, 0x00, 0x0E, 0x0F, 0x09, 0x00,
                      0x10, 0x70, 0x70, 0x70, 0x70, 0x0C, 0x0A, 0x0D, 0x0F, 0x0B])
    r[85:105] = bytes([0x0F, 0x00, 0x0F, 0x08, 0x08, 0x00, 0x0F, 0x0F, 0x0F, 0x00,
                       0x00, 0x00, 0x00, 0x70, 0x00, 0x08, 0x0F, 0x0F, 0x07, 0x0F])
    r[105] = 1
    r[106:116] = pstr("Zettelfix", 9)
    r[116] = 3
    r[904] = 5
    r[905:956] = pstr("Muster GmbH", 50)
    r[1519] = 1
    r[1520:1776] = pstr("\x1b@", 255)
    r[1776] = 5
    r[1779] = 1
    return bytes(r)


def day_number(d, m, y):
    # Days since 1 January 1600.
    import datetime
    return (datetime.date(y, m, d) - datetime.date(1600, 1, 1)).days


def card(date, recipient, kind=1, lines=("Sehr geehrte Damen und Herren,", "", "mit freundlichen Gr\u00fc\u00dfen")):
    r = struct.pack("<i", date)
    for text in (recipient, "Herrn Meier", "0221 98766", "0221 98765", "3"):
        r += pstr(text, 50)
    for i in range(71):
        r += pstr(lines[i] if i < len(lines) else "", 80)
    r += bytes([kind]) + pstr("Bahnhofstr. 5", 50) + pstr("54321 Beispielort", 50)
    assert len(r) == 6113
    return r


def main():
    built = sys.argv[1]
    put("config", "default", config_record())
    put("config", "alt-colours", config_record(3))
    put("config", "short", b"x" * 100)

    put("catalogue", "zett-msg", read(os.path.join(DATA, "ZETT.MSG")))
    put("catalogue", "tiny", b"<1>Ja\r\n<900>J\r\n[Teil]\r\n<901>  N \x01\x02\r\n<1500>Ende")

    put("menu", "zett-pul", read(os.path.join(built, "ZETT.PUL")))

    put("help", "zett", join(read(os.path.join(built, "ZETT.HIN")), read(os.path.join(built, "ZETT.HLP"))))

    a = day_number(5, 3, 1994)
    b = day_number(24, 12, 1999)
    cards = card(a, "Meier & Co.") + card(b, "Schulze", kind=6)
    index = struct.pack("<ii", 0, a) + struct.pack("<ii", 1, b)
    put("cards", "two", join(index, cards))
    put("cards", "unordered", join(struct.pack("<ii", 1, b) + struct.pack("<ii", 0, a) + struct.pack("<ii", 7, a),
                                   cards))
    put("cards", "half-record", join(struct.pack("<ii", 0, a)[:6], cards[:7000]))

    letter = card(a, "Meier & Co.", lines=("Zeile eins", "Zeile zwei mit \u00e4\u00f6\u00fc", "", "Ende"))
    put("merge", "zett1", join(read(os.path.join(DATA, "ZETT1.TXT")), letter))
    put("merge", "logo", join(b"#LOGO/LOGO.PCX/100/50#\r\n#EMPFAENGER##ZHD#\r\n#ZEILE#  x\r\n##rest\r\n\xb1\xdb#\r\n",
                              letter))

    for name, data in {
        "cursor": b"\x1b[A\x1b[B\x1b[1;5C\x1bOD\x1b[H\x1b[4~\x1b[5;2~",
        "function": b"\x1bOP\x1b[15~\x1b[21;3~\x1b[[A\x1b[34~",
        "sgr-mouse": b"\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<2;80;25M\x1b[<34;3;4M\x1b[<2;80;25m",
        "x10-mouse": b"\x1b[M  !\x1b[M#!!",
        "text": "abc \u00e4\u00df\r\t\x7f\x01\x1bx\x1b".encode("utf-8"),
    }.items():
        put("termkeys", name, data)


main()
