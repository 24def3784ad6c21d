#include "platform/termkeys.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <system_error>

#include "platform/cp437.h"
#include "platform/cp437spelling.h"

namespace platform {

namespace {

constexpr uint8_t kShift = 0x02, kCtrl = 0x04, kAlt = 0x08;
// Longest escape sequence taken apart; anything longer is dropped unread.
constexpr std::size_t kMaxSequence = 64;

// US-layout scan codes of the letter keys a..z.
constexpr std::array<uint8_t, 26> kLetterScan = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

struct PunctKey {
    char c;
    uint8_t scan;
    bool shifted;
};
constexpr PunctKey kPunct[] = {
    {' ', 0x39, false}, {'!', 0x02, true}, {'"', 0x28, true},   {'#', 0x04, true},  {'$', 0x05, true},
    {'%', 0x06, true},  {'&', 0x08, true}, {'\'', 0x28, false}, {'(', 0x0A, true},  {')', 0x0B, true},
    {'*', 0x09, true},  {'+', 0x0D, true}, {',', 0x33, false},  {'-', 0x0C, false}, {'.', 0x34, false},
    {'/', 0x35, false}, {':', 0x27, true}, {';', 0x27, false},  {'<', 0x33, true},  {'=', 0x0D, false},
    {'>', 0x34, true},  {'?', 0x35, true}, {'@', 0x03, true},   {'[', 0x1A, false}, {'\\', 0x2B, false},
    {']', 0x1B, false}, {'^', 0x07, true}, {'_', 0x0C, true},   {'`', 0x29, false}, {'{', 0x1A, true},
    {'|', 0x2B, true},  {'}', 0x1B, true}, {'~', 0x29, true},
};

InputEvent key(uint16_t word, uint8_t shift = 0) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.keyWord = word;
    e.shiftState = shift;
    return e;
}

void push(std::vector<InputEvent>& events, const InputEvent& e) {
    if (e.keyWord != 0) events.push_back(e);
}

// Modifier parameter of xterm sequences (1 + bits: 1 Shift, 2 Alt, 4 Ctrl,
// 8 Meta) as BIOS shift-state bits.
uint8_t modifierBits(int param) {
    if (param < 2) return 0;
    int m = param - 1;
    uint8_t s = 0;
    if (m & 1) s |= kShift;
    if (m & (2 | 8)) s |= kAlt;
    if (m & 4) s |= kCtrl;
    return s;
}

// F1..F10 with their modifiers; the BIOS gives Alt precedence over Ctrl
// over Shift.
InputEvent functionKey(int n, uint8_t shift) {
    if (n < 1 || n > 10) return key(0);
    uint8_t base = (shift & kAlt) ? 0x68 : (shift & kCtrl) ? 0x5E : (shift & kShift) ? 0x54 : 0x3B;
    return key(static_cast<uint16_t>((base + n - 1) << 8), shift);
}

enum class Cursor { Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del };

// The cursor block. Shift leaves the key word alone. Ctrl has words only
// for the keys the standard BIOS service knows with Ctrl; Alt and the
// other Ctrl combinations exist only on the enhanced service, which the
// program does not call, so they are no key.
InputEvent cursorKey(Cursor k, uint8_t shift) {
    static constexpr uint8_t plain[] = {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53};
    static constexpr uint8_t ctrl[] = {0x77, 0, 0x84, 0x73, 0x74, 0x75, 0, 0x76, 0, 0};
    int i = static_cast<int>(k);
    uint8_t scan = (shift & kAlt) ? 0 : (shift & kCtrl) ? ctrl[i] : plain[i];
    return key(static_cast<uint16_t>(scan << 8), shift);
}

// Alt with a character key: the scan code with character 0, for the keys
// the standard BIOS service reports with Alt (letters, digits, - and =,
// the space bar); 0 otherwise.
uint16_t altWord(uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(kLetterScan[c - 'a'] << 8);
    if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(kLetterScan[c - 'A'] << 8);
    if (c >= '1' && c <= '9') return static_cast<uint16_t>((0x78 + c - '1') << 8);
    if (c == '0') return 0x8100;
    if (c == '-') return 0x8200;
    if (c == '=') return 0x8300;
    if (c == ' ') return 0x3920;
    return 0;
}

// The scan code given to a code page 437 character typed in UTF-8: the
// umlauts and ß where a German keyboard has them, 0 for the rest.
InputEvent cp437Key(uint8_t c) {
    switch (c) {
    case 0x84: return key(0x2884);          // ä
    case 0x8E: return key(0x288E, kShift);  // Ä
    case 0x94: return key(0x2794);          // ö
    case 0x99: return key(0x2799, kShift);  // Ö
    case 0x81: return key(0x1A81);          // ü
    case 0x9A: return key(0x1A9A, kShift);  // Ü
    case 0xE1: return key(0x0CE1);          // ß
    default: return key(c);
    }
}

// A code page 437 character (32 to 255) typed as text: ASCII with the key
// it has on a keyboard, the rest as cp437Key gives it.
InputEvent typedKey(uint8_t c) { return c >= 0x20 && c < 0x7F ? asciiKey(c) : cp437Key(c); }

std::vector<int> numbers(std::string_view params) {
    std::vector<int> out;
    std::size_t start = 0;
    while (start <= params.size()) {
        std::size_t end = params.find(';', start);
        if (end == std::string_view::npos) end = params.size();
        std::string_view field = params.substr(start, end - start);
        field = field.substr(0, field.find(':'));  // sub-parameters are not used
        int v = 0;
        // A number too large for an int still means far right or far down.
        if (std::from_chars(field.data(), field.data() + field.size(), v).ec == std::errc::result_out_of_range)
            v = field.starts_with('-') ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
        out.push_back(v);
        start = end + 1;
    }
    return out;
}

int param(const std::vector<int>& p, std::size_t i, int fallback) {
    return i < p.size() && p[i] != 0 ? p[i] : fallback;
}

// Keys whose sequence ends in a letter (CSI 1;mod X and SS3 X).
InputEvent letterFinal(char final, uint8_t shift) {
    switch (final) {
    case 'A': return cursorKey(Cursor::Up, shift);
    case 'B': return cursorKey(Cursor::Down, shift);
    case 'C': return cursorKey(Cursor::Right, shift);
    case 'D': return cursorKey(Cursor::Left, shift);
    case 'H': return cursorKey(Cursor::Home, shift);
    case 'F': return cursorKey(Cursor::End, shift);
    case 'P': return functionKey(1, shift);
    case 'Q': return functionKey(2, shift);
    case 'R': return functionKey(3, shift);
    case 'S': return functionKey(4, shift);
    case 'Z':
        return key(0x0F00, shift | kShift);  // Shift-Tab
    // rxvt: Shift with the arrows as CSI a..d, Ctrl as SS3 a..d (the
    // caller adds the modifier).
    case 'a': return cursorKey(Cursor::Up, shift);
    case 'b': return cursorKey(Cursor::Down, shift);
    case 'c': return cursorKey(Cursor::Right, shift);
    case 'd': return cursorKey(Cursor::Left, shift);
    default: return key(0);
    }
}

// Keys of the form CSI n ~ (and rxvt's CSI n $ / ^ / @).
InputEvent tildeKey(int n, uint8_t shift) {
    switch (n) {
    case 1:
    case 7: return cursorKey(Cursor::Home, shift);
    case 2: return cursorKey(Cursor::Ins, shift);
    case 3: return cursorKey(Cursor::Del, shift);
    case 4:
    case 8: return cursorKey(Cursor::End, shift);
    case 5: return cursorKey(Cursor::PgUp, shift);
    case 6: return cursorKey(Cursor::PgDn, shift);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return functionKey(n - 10, shift);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return functionKey(n - 11, shift);
    // F13..F20 of rxvt and the Linux console are Shift-F3..Shift-F10.
    case 25:
    case 26: return functionKey(n - 22, shift | kShift);
    case 28:
    case 29: return functionKey(n - 23, shift | kShift);
    case 31:
    case 32:
    case 33:
    case 34: return functionKey(n - 24, shift | kShift);
    default: return key(0);  // F11, F12 and the rest: enhanced keys only
    }
}

// Keypad keys in application mode (SS3 M, SS3 j..y).
InputEvent keypadKey(char c) {
    switch (c) {
    case 'M': return key(0x1C0D);
    case 'j': return key(0x372A);
    case 'k': return key(0x4E2B);
    case 'm': return key(0x4A2D);
    case 'n': return key(0x532E);
    case 'o': return key(0x352F);
    default: break;
    }
    static constexpr uint8_t digitScan[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    if (c >= 'p' && c <= 'y') return key(static_cast<uint16_t>((digitScan[c - 'p'] << 8) | ('0' + c - 'p')));
    return key(0);
}

}  // namespace

InputEvent asciiKey(uint8_t b) {
    switch (b) {
    case 0x00: return key(0x0300, kCtrl);
    case 0x08:
    case 0x7F: return key(0x0E08);
    case 0x09: return key(0x0F09);
    case 0x0A:
    case 0x0D: return key(0x1C0D);
    case 0x1B: return key(0x011B);
    case 0x1C: return key(0x2B1C, kCtrl);
    case 0x1D: return key(0x1B1D, kCtrl);
    case 0x1E: return key(0x071E, kCtrl);
    case 0x1F: return key(0x0C1F, kCtrl);
    default: break;
    }
    if (b >= 0x01 && b <= 0x1A) return key(static_cast<uint16_t>((kLetterScan[b - 1] << 8) | b), kCtrl);
    if (b >= 'a' && b <= 'z') return key(static_cast<uint16_t>((kLetterScan[b - 'a'] << 8) | b));
    if (b >= 'A' && b <= 'Z') return key(static_cast<uint16_t>((kLetterScan[b - 'A'] << 8) | b), kShift);
    if (b >= '1' && b <= '9') return key(static_cast<uint16_t>(((b - '0' + 1) << 8) | b));
    if (b == '0') return key(0x0B30);
    for (const PunctKey& p : kPunct)
        if (static_cast<uint8_t>(p.c) == b)
            return key(static_cast<uint16_t>((p.scan << 8) | b), p.shifted ? kShift : 0);
    return key(0);
}

void TermKeyDecoder::feed(std::string_view bytes, std::vector<InputEvent>& events) {
    pending_.append(bytes);
    while (!pending_.empty()) {
        std::size_t used = decodeOne(false, events);
        if (used == 0) break;
        pending_.erase(0, used);
    }
}

void TermKeyDecoder::expire(std::vector<InputEvent>& events) {
    while (!pending_.empty()) {
        std::size_t used = decodeOne(true, events);
        if (used == 0) used = pending_.size();  // cannot happen; never loop
        pending_.erase(0, used);
    }
}

void TermKeyDecoder::setScreenSize(int columns, int rows) {
    columns_ = std::max(columns, 1);
    rows_ = std::max(rows, 1);
}

void TermKeyDecoder::reset() {
    pending_.clear();
    refused_ = 0;
    discarding_ = false;
    left_ = right_ = false;
}

std::size_t TermKeyDecoder::decodeOne(bool final, std::vector<InputEvent>& events) {
    uint8_t b = static_cast<uint8_t>(pending_[0]);
    if (discarding_) {
        // The rest of an overlong sequence, up to its final byte.
        if (b >= 0x20 && b <= 0x3F) return 1;
        discarding_ = false;
        if (b >= 0x40 && b <= 0x7E) return 1;
    }
    if (b == 0x1B) return decodeEscape(final, events);
    if (b >= 0x80) return decodeUtf8(final, events);
    push(events, asciiKey(b));
    return 1;
}

std::size_t TermKeyDecoder::decodeEscape(bool final, std::vector<InputEvent>& events) {
    if (pending_.size() < 2) {
        if (!final) return 0;
        push(events, key(0x011B));
        return 1;
    }
    char second = pending_[1];
    if (second == '[') {
        if (pending_.size() == 2 && final) {
            push(events, key(0x011B));  // Esc, then [ typed on its own
            return 1;
        }
        return decodeCsi(final, events);
    }
    if (second == 'O') {
        if (pending_.size() == 2 && final) {
            push(events, key(altWord('O'), kAlt | kShift));
            return 2;
        }
        return decodeSs3(final, events);
    }
    uint8_t c = static_cast<uint8_t>(second);
    if (uint16_t w = altWord(c)) {
        uint8_t shift = kAlt | ((c >= 'A' && c <= 'Z') ? kShift : 0);
        push(events, key(w, shift));
        return 2;
    }
    // No Alt key: the Esc key, and the next byte is read on its own.
    push(events, key(0x011B));
    return 1;
}

std::size_t TermKeyDecoder::decodeCsi(bool final, std::vector<InputEvent>& events) {
    const std::string& s = pending_;
    auto incomplete = [&]() -> std::size_t { return final ? s.size() : 0; };
    // Linux console F1..F5: ESC [ [ A..E.
    if (s.size() >= 3 && s[2] == '[') {
        if (s.size() < 4) return incomplete();
        if (s[3] >= 'A' && s[3] <= 'E') push(events, functionKey(s[3] - 'A' + 1, 0));
        return 4;
    }
    // Old X10 mouse report: ESC [ M and three bytes of button, column, row.
    if (s.size() >= 3 && s[2] == 'M') {
        if (s.size() < 6) return incomplete();
        int b = static_cast<uint8_t>(s[3]) - 32, x = static_cast<uint8_t>(s[4]) - 32,
            y = static_cast<uint8_t>(s[5]) - 32;
        mouse(b, x, y, false, events);
        return 6;
    }
    std::size_t i = 2;
    for (; i < s.size() && i < kMaxSequence; ++i) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        if (c == '$') break;  // rxvt's Shift final (an intermediate elsewhere)
        if (c >= 0x20 && c <= 0x3F) continue;
        if (c >= 0x40 && c <= 0x7E) break;
        return i;  // a control byte breaks the sequence off: drop what came
    }
    if (i >= kMaxSequence) {
        discarding_ = true;
        return i;
    }
    if (i >= s.size()) return incomplete();

    char fin = s[i];
    std::string_view body(s.data() + 2, i - 2);
    std::size_t used = i + 1;
    if (!body.empty() && body[0] == '<') {
        if (fin == 'M' || fin == 'm') {
            std::vector<int> p = numbers(body.substr(1));
            if (p.size() >= 3) mouse(p[0], p[1], p[2], fin == 'm', events);
        }
        return used;
    }
    if (!body.empty() && (body[0] < '0' || body[0] > ';')) return used;  // private replies
    std::vector<int> p = numbers(body);
    switch (fin) {
    case '~': push(events, tildeKey(param(p, 0, 0), modifierBits(param(p, 1, 1)))); break;
    case '$': push(events, tildeKey(param(p, 0, 0), kShift)); break;
    case '^': push(events, tildeKey(param(p, 0, 0), kCtrl)); break;
    case '@': push(events, tildeKey(param(p, 0, 0), kCtrl | kShift)); break;
    case 'a':
    case 'b':
    case 'c':
    case 'd': push(events, letterFinal(fin, kShift)); break;
    default: push(events, letterFinal(fin, modifierBits(param(p, 1, 1)))); break;
    }
    return used;
}

std::size_t TermKeyDecoder::decodeSs3(bool final, std::vector<InputEvent>& events) {
    const std::string& s = pending_;
    std::size_t i = 2;
    while (i < s.size() && i < kMaxSequence && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
    if (i >= kMaxSequence) {
        discarding_ = true;
        return i;
    }
    if (i >= s.size()) return final ? s.size() : 0;
    char fin = s[i];
    if (fin < 0x40 || fin > 0x7E) return i;  // broken off
    // Modified keys as SS3 mod X or SS3 1;mod X.
    std::vector<int> p = numbers(std::string_view(s.data() + 2, i - 2));
    int mod = p.size() >= 2 ? param(p, 1, 1) : param(p, 0, 1);
    uint8_t shift = modifierBits(mod);
    if (fin >= 'a' && fin <= 'd') push(events, letterFinal(fin, kCtrl));
    else if (fin == 'M' || (fin >= 'j' && fin <= 'y')) push(events, keypadKey(fin));
    else push(events, letterFinal(fin, shift));
    return i + 1;
}

std::size_t TermKeyDecoder::decodeUtf8(bool final, std::vector<InputEvent>& events) {
    const std::string& s = pending_;
    uint8_t lead = static_cast<uint8_t>(s[0]);
    std::size_t len = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (lead > 0xF4) len = 0;
    if (len == 0) {
        ++refused_;  // a stray byte
        return 1;
    }
    char32_t u = lead & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        if (k >= s.size()) {
            if (final) ++refused_;
            return final ? s.size() : 0;
        }
        uint8_t c = static_cast<uint8_t>(s[k]);
        if ((c & 0xC0) != 0x80) {
            ++refused_;  // broken: read the rest anew
            return k;
        }
        u = (u << 6) | (c & 0x3F);
    }
    // What the code page lacks comes as its spelling, one key per character.
    std::string typed;
    if (!typedInCp437(u, typed)) ++refused_;
    for (char c : typed) events.push_back(typedKey(static_cast<uint8_t>(c)));
    return len;
}

int TermKeyDecoder::takeRefused() {
    int n = refused_;
    refused_ = 0;
    return n;
}

void TermKeyDecoder::mouse(int b, int column, int row, bool release, std::vector<InputEvent>& events) {
    if (b < 0 || (b & (64 | 128))) return;  // wheel and extra buttons
    int button = b & 3;                     // bit 5 (motion) changes nothing: the button bits say what is held
    if (button == 3) {
        left_ = right_ = false;  // motion without buttons, or an X10 release
    } else if (release) {
        if (button == 0) left_ = false;
        if (button == 2) right_ = false;
    } else {
        if (button == 0) left_ = true;
        if (button == 2) right_ = true;
    }
    InputEvent e;
    e.kind = InputEvent::Kind::Mouse;
    e.column = std::clamp(column, 1, columns_);
    e.row = std::clamp(row, 1, rows_);
    e.left = left_;
    e.right = right_;
    e.shiftState = static_cast<uint8_t>(((b & 4) ? kShift : 0) | ((b & 8) ? kAlt : 0) | ((b & 16) ? kCtrl : 0));
    events.push_back(e);
}

}  // namespace platform
