/*
 * Compiles the help source in one pass over its lines. A .topic line closes the topic before it
 * through FinishTopic and opens the next through StartTopic; other text goes through TextLine into
 * the topic last opened. Once every topic has passed its checks, the index records and the texts
 * are laid out together, so a faulty source yields no output at all.
 */
#include "helpbuilder.h"

#include <cstring>
#include <vector>

#include "tui/helpfile.h"
#include "util/textutil.h"

namespace builders {

namespace {

// These limits and control bytes come from tui/helpfile.h, so a change there changes what the
// builder accepts and writes.
constexpr std::size_t kTextWidth = kHelpTextWidth;
constexpr std::size_t kMaxTitle = kHelpMaxTitle;
constexpr std::size_t kMaxTopicBytes = kHelpMaxTopicLength;
constexpr char kHighlight = static_cast<char>(kHelpHighlightSwitch);
constexpr char kLineEnd = static_cast<char>(kHelpLineEnd);

struct Topic {
    std::string title;
    std::string text;          // bytes as stored in ZETT.HLP
    // Moves up only at a line with content, so whatever lies beyond it in text is trailing blank
    // lines.
    std::size_t keptSize = 0;  // size without the trailing blank lines
    bool highlighted = false;  // state after the last line
    // Line of the .topic statement, named for faults that show only when the topic ends.
    int line = 0;
};

// The stored form of one text line; the highlight state runs on.
std::string TextLine(const std::string& source, Topic& topic, int line) {
    std::string out;
    // Counts characters that take up a column; highlight switches do not. "~Hi~ a~~b" is stored as
    // 02h, Hi, 02h, " a~b" and the line end, with shown at 6.
    std::size_t shown = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        char c = source[i];
        // These two bytes steer the viewer; their glyphs cannot be shown.
        if (c == kHighlight || c == kLineEnd)
            throw BuildError(line,
                             "column " + std::to_string(i + 1) + ": the characters \u263B and \u266A cannot be shown");
        if (c == '~') {
            if (i + 1 < source.size() && source[i + 1] == '~') {
                // Skips the second ~ and falls through, so the first one is stored as an ordinary
                // character.
                ++i;
            } else {
                // The viewer leaves a row as soon as it is full, so a switch
                // behind the last column would start a row of its own.
                if (shown == kTextWidth)
                    throw BuildError(line,
                                     "a ~ after the 47th character would show as an empty row; "
                                     "put it at the start of the next line");
                out += kHighlight;
                topic.highlighted = !topic.highlighted;
                continue;
            }
        }
        out += c;
        ++shown;
    }
    // Checked after the loop so that the message can give the full length.
    if (shown > kTextWidth)
        throw BuildError(line, "line is " + std::to_string(shown) + " characters long; the help window shows " +
                                   std::to_string(kTextWidth));
    return out + kLineEnd;
}

void StartTopic(std::vector<Topic>& topics, const std::string& rest, int line) {
    std::size_t sp = rest.find(' ');
    std::string num = rest.substr(0, sp);
    std::string title = sp == std::string::npos ? "" : TrimSpaces(rest.substr(sp + 1));
    std::size_t used = 0;
    long n = -1;
    try {
        n = std::stol(num, &used);
    } catch (...) { used = 0; }
    // stol stops at the first character that is no digit, so "1x" leaves used at 1 of 2 and is
    // refused. A number too large throws and ends here as well.
    if (num.empty() || used != num.size()) throw BuildError(line, ".topic needs a number and a title");
    // The number is not stored in Topic: a topic's place in the list, and so in the index, stands
    // for it.
    if (n != static_cast<long>(topics.size()))
        throw BuildError(
            line, "topic " + num + " out of order: the next topic must be number " + std::to_string(topics.size()));
    if (title.empty()) throw BuildError(line, "topic " + num + " has no title");
    if (title.size() > kMaxTitle) throw BuildError(line, "title longer than 32 characters");
    Topic t;
    t.title = title;
    t.line = line;
    topics.push_back(std::move(t));
}

void FinishTopic(Topic& t) {
    if (t.highlighted) throw BuildError(t.line, "topic '" + t.title + "': a highlight ~ is not switched off again");
    // Comes before the two size checks, so a topic of blank lines alone counts as empty, and
    // dropped lines do not count towards the limit.
    t.text.resize(t.keptSize);
    if (t.text.empty()) throw BuildError(t.line, "topic '" + t.title + "' has no text");
    if (t.text.size() > kMaxTopicBytes) throw BuildError(t.line, "topic '" + t.title + "' is longer than 65535 bytes");
}

}  // namespace

HelpFiles CompileHelp(std::string_view source) {
    std::vector<Topic> topics;
    for (const SourceLine& sl : SplitSource(source)) {
        std::string t = TrimBlanksRight(sl.text);
        if (!t.empty() && t[0] == '#') continue;
        // The test of the seventh character keeps ".topics" from passing as .topic; it ends as an
        // unknown directive.
        if (t.rfind(".topic", 0) == 0 && (t.size() == 6 || t[6] == ' ')) {
            if (!topics.empty()) FinishTopic(topics.back());
            StartTopic(topics, t.size() > 7 ? t.substr(7) : "", sl.number);
            continue;
        }
        if (!t.empty() && t[0] == '.')
            throw BuildError(sl.number, "unknown directive (write \\. for a text line starting with .)");
        // Runs after the checks for # and ., so an escaped line is taken as text. Only one
        // backslash goes, and a line holding nothing else becomes a blank line.
        if (!t.empty() && t[0] == '\\') t.erase(0, 1);
        if (topics.empty()) {
            if (t.empty()) continue;
            throw BuildError(sl.number, "text before the first .topic");
        }
        Topic& topic = topics.back();
        topic.text += TextLine(t, topic, sl.number);
        if (!t.empty()) topic.keptSize = topic.text.size();
    }
    if (topics.empty()) throw BuildError(0, "the source defines no topic");
    // No .topic line follows the last topic, so it is closed here.
    FinishTopic(topics.back());

    HelpFiles files;
    for (const Topic& t : topics) {
        HelpIndexRecord r{};
        r.title = t.title;
        // Taken before this topic's text is appended, so it is where the text will start: after a
        // first topic of 100 bytes the second gets offset 100.
        r.offset.set(static_cast<int32_t>(files.texts.size()));
        r.length.set(static_cast<int32_t>(t.text.size()));
        std::string bytes(sizeof r, '\0');
        // The index holds the records as they lie in memory, so the layout of HelpIndexRecord is
        // the file format.
        std::memcpy(bytes.data(), &r, sizeof r);
        files.index += bytes;
        files.texts += t.text;
    }
    return files;
}

}  // namespace builders
