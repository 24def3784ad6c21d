// What a terminal says it can show: the bytes that ask it, and a reader of
// its answers. Three questions go out in one write: a kitty graphics query
// (a 1 x 1 picture the terminal is asked to check, not to show), the size
// of the text area in pixels (CSI 14 t) and the primary device attributes
// (CSI c). Every terminal answers the last one, and answers in order, so
// its answer ends the waiting: a terminal without kitty graphics or that
// keeps its size to itself has said all it will by then. The reader knows
// nothing of the terminal itself, so it is tested with byte strings.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// What the answers held; a size of 0 is one the terminal did not give.
struct TerminalAnswers {
    bool sixel = false;  // attribute 4 among the primary device attributes
    bool kitty = false;  // the graphics query was answered OK
    int widthPx = 0, heightPx = 0;
};

// The questions, the device attributes last.
std::string terminalQuestions();

// Reads answers from bytes in pieces of any size: a sequence cut between
// two reads is completed by the next. Bytes that belong to no answer (keys
// typed meanwhile, garbage) are passed over; a sequence longer than any
// answer is dropped up to its end, so the reader holds little memory
// whatever comes.
class TerminalAnswerReader {
public:
    void feed(std::string_view bytes);
    // True once the device attributes have come: nothing more will.
    bool complete() const { return complete_; }
    const TerminalAnswers& answers() const { return answers_; }

private:
    enum class State { Ground, Escape, Csi, String, StringEscape };
    void take(char c);
    void endCsi(char final);
    void endString();

    State state_ = State::Ground;
    std::string body_;       // of the sequence being read
    bool overlong_ = false;  // body_ has been given up
    bool complete_ = false;
    TerminalAnswers answers_;
};

}  // namespace platform
