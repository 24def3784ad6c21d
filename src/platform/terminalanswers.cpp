/*
 * Writes the queries and picks the replies out of whatever bytes come back. Bytes pass one at a
 * time through a state machine that gathers a sequence in body_ and, at its closing byte, hands it
 * to endCsi or endString, where the answers are set. State and body outlive each call, so a
 * sequence may be split anywhere between feeds. Reading goes on after completion: a later reply
 * can still change the answers.
 */
#include "platform/terminalanswers.h"

#include <charconv>
#include <vector>

namespace platform {

namespace {

constexpr char kEsc = '\x1B';
// The number the graphics query carries, and a kitty terminal's answer
// names.
constexpr std::string_view kQueryId = "4711";
// Longer than any answer to the three questions.
constexpr std::size_t kLongestAnswer = 256;

// The fields are views into text, so body_ must not change while they are used. Empty text gives
// one empty field, not none.
std::vector<std::string_view> Fields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
        std::size_t end = text.find(separator, at);
        fields.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) return fields;
        at = end + 1;
    }
}

// A decimal number, or -1.
int Number(std::string_view text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Part of a number does not count: "4x" stops before the end and gives -1, as does a value too
    // big for int.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? v : -1;
}

}  // namespace

std::string terminalQuestions() {
    std::string q;
    // A one-pixel RGB picture to check (a=q), sent in the query itself.
    q += kEsc;
    q += "_Gi=" + std::string(kQueryId) + ",s=1,v=1,a=q,t=d,f=24;AAAA";
    q += kEsc;
    q += '\\';
    q += kEsc;
    q += "[14t";
    q += kEsc;
    q += "[c";
    return q;
}

void TerminalAnswerReader::feed(std::string_view bytes) {
    for (char c : bytes) take(c);
}

void TerminalAnswerReader::take(char c) {
    const auto u = static_cast<unsigned char>(c);
    switch (state_) {
    case State::Ground:
        if (c == kEsc) state_ = State::Escape;
        return;
    case State::Escape:
        body_.clear();
        overlong_ = false;
        if (c == '[') state_ = State::Csi;
        else if (c == '_' || c == 'P' || c == ']' || c == '^' || c == 'X') {
            // The introducer stays as the first byte, so body_[0] exists throughout State::String
            // and endString can tell _G from other strings.
            body_ = c;
            state_ = State::String;
        } else if (c != kEsc) state_ = State::Ground;
        return;
    case State::Csi:
        if (u >= 0x40 && u <= 0x7E) {
            state_ = State::Ground;
            if (!overlong_) endCsi(c);
        } else if (c == kEsc) {
            state_ = State::Escape;  // cut off: a new sequence begins
        } else if (u >= 0x20 && u < 0x40) {
            if (body_.size() < kLongestAnswer) body_ += c;
            else overlong_ = true;
        } else if (u >= 0x80) {
            state_ = State::Ground;  // no byte of a control sequence
        }
        return;
    case State::String:
        if (c == kEsc) state_ = State::StringEscape;
        else if (c == '\a' && body_[0] == ']') {
            state_ = State::Ground;
            if (!overlong_) endString();
        } else if (body_.size() < kLongestAnswer) body_ += c;
        else overlong_ = true;
        return;
    case State::StringEscape:
        if (c == '\\') {
            state_ = State::Ground;
            if (!overlong_) endString();
            return;
        }
        // ESC not followed by \ ends the string all the same and starts a
        // new sequence, as a terminal takes it.
        state_ = State::Escape;
        // c is already the second byte of the new sequence: in ESC _Gi=4711;O ESC [?62c the [ must
        // reach State::Escape to open the attributes.
        take(c);
        return;
    }
}

void TerminalAnswerReader::endCsi(char final) {
    std::string_view body = body_;
    // The ? marks the primary attributes; a secondary reply such as ESC [>1;4;0c must not set
    // complete_.
    if (final == 'c' && !body.empty() && body[0] == '?') {
        for (std::string_view attribute : Fields(body.substr(1), ';'))
            if (Number(attribute) == 4) answers_.sixel = true;
        complete_ = true;
    } else if (final == 't') {
        std::vector<std::string_view> f = Fields(body, ';');
        // Height comes before width: 4;1000;1400 is 1400 wide. A report starting with 8 counts
        // cells and is passed over.
        if (f.size() == 3 && Number(f[0]) == 4 && Number(f[1]) > 0 && Number(f[2]) > 0) {
            answers_.heightPx = Number(f[1]);
            answers_.widthPx = Number(f[2]);
        }
    }
}

void TerminalAnswerReader::endString() {
    std::string_view body = body_;
    if (body.substr(0, 2) != "_G") return;
    std::size_t semicolon = body.find(';');
    if (semicolon == std::string_view::npos) return;
    bool ours = false;
    // The body starts with _G, so semicolon is at least 2 and the length cannot wrap.
    for (std::string_view key : Fields(body.substr(2, semicolon - 2), ','))
        if (key.substr(0, 2) == "i=" && key.substr(2) == kQueryId) ours = true;
    if (ours && body.substr(semicolon + 1) == "OK") answers_.kitty = true;
}

}  // namespace platform
