/*
 * Compiles the menu source into the image of the menu file in two passes. ParseMenus reads
 * statement by statement into one open Menu, which CheckMenu examines as a whole at its end
 * statement before it joins the finished list. CompileMenus then sizes the file from that list and
 * writes fixed-size records: headers placed by menu number, items in source order behind them.
 * Faults in the source are thrown as BuildError, so the second pass relies on values that have
 * already been checked.
 */
#include "menubuilder.h"

#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "tui/menufile.h"
#include "util/textutil.h"

namespace builders {

namespace {

// The hot-key position counts from 1 within the resolved text, and the line is kept so that checks
// made at the end of the menu can still name the item's own line.
struct Item {
    std::string text;   // code page 437, markers resolved
    uint8_t hotKeyPos;  // 0 = none
    bool separator;
    int line;
};

// The optional members tell a statement that has not been given from one that has. SetFrame fills
// the four coordinates together, so testing x1 answers for all of them.
struct Menu {
    int number = -1;
    int line = 0;
    std::optional<int> x1, y1, x2, y2;
    std::optional<int> style;
    bool ownsWindow = true;
    std::string title;
    int titleLine = 0;
    std::vector<Item> items;
};

// Splits a statement into its keyword and the rest (leading blanks removed).
std::pair<std::string, std::string> Keyword(const std::string& line) {
    // The line must hold at least one non-blank character; ParseMenus skips the others first. "
    // frame 10 4 30 7" gives "frame" and "10 4 30 7".
    std::size_t b = line.find_first_not_of(' ');
    std::size_t e = line.find(' ', b);
    std::string word = line.substr(b, e == std::string::npos ? std::string::npos : e - b);
    std::string rest;
    if (e != std::string::npos) {
        std::size_t r = line.find_first_not_of(' ', e);
        if (r != std::string::npos) rest = line.substr(r);
    }
    return {word, rest};
}

// Returns exactly the wanted count of numbers or throws, so callers may index the result without a
// check. Signs are accepted; the ranges are the callers' business.
std::vector<int> Numbers(const std::string& rest, std::size_t want, int line, const char* what) {
    std::istringstream in(rest);
    std::vector<int> values;
    std::string word;
    while (in >> word) {
        std::size_t used = 0;
        int v = 0;
        try {
            v = std::stoi(word, &used);
        } catch (...) { used = 0; }
        // stoi stops at the first character that does not fit: for "12x" it uses 2 of 3
        // characters, which is refused here. Words it cannot convert, or that overflow an int,
        // arrive with used = 0 and fail the same test.
        if (used != word.size() || word.empty())
            throw BuildError(line, std::string(what) + ": '" + word + "' is not a number");
        values.push_back(v);
    }
    if (values.size() != want)
        throw BuildError(line, std::string(what) + " needs " + std::to_string(want) + " number(s)");
    return values;
}

// The text between the first and the last double quote of the rest.
std::string Quoted(const std::string& rest, int line, const char* what) {
    // Only blanks behind the closing quote are trimmed; those inside the quotes belong to the
    // text. The size test keeps a lone quote from serving as both opening and closing one.
    std::string r = TrimBlanksRight(rest);
    if (r.size() < 2 || r.front() != '"' || r.back() != '"')
        throw BuildError(line, std::string(what) + " text must be written in double quotes");
    return r.substr(1, r.size() - 2);
}

// Resolves the hot-key marker: "@x" marks x, "@@" is a literal @.
Item ParseItem(const std::string& source, int line) {
    // The text grows without its markers, so its size at a given moment is the number of
    // characters stored before the next one.
    Item item{"", 0, false, line};
    bool literalAt = false;
    for (std::size_t i = 0; i < source.size(); ++i) {
        // Items are drawn as coded text, where 01h sets the colour.
        if (source[i] == '\x01') throw BuildError(line, "the character \u263A cannot be shown in a menu");
        if (source[i] != '@') {
            item.text += source[i];
            continue;
        }
        if (i + 1 >= source.size()) throw BuildError(line, "@ at the end of the item: no hot-key letter follows");
        if (source[i + 1] == '@') {
            item.text += '@';
            literalAt = true;
            ++i;
            continue;
        }
        if (item.hotKeyPos != 0) throw BuildError(line, "more than one hot-key marker @ in the item");
        if (source[i + 1] == ' ') throw BuildError(line, "the hot key cannot be a blank");
        // The marked letter is appended by the next round of the loop and will stand one behind
        // the current size: in " Mail@@Firma, @Zweite" 13 characters precede the Z, giving 14. In
        // a very long text the cast could wrap, but the length check below refuses such an item.
        item.hotKeyPos = static_cast<uint8_t>(item.text.size() + 1);
    }
    // Without a stored position the program would take an @ of the text
    // for the marker.
    if (literalAt && item.hotKeyPos == 0)
        throw BuildError(line, "an item with @@ in its text needs a hot-key marker as well");
    // These checks look at the resolved text, so markers do not count towards the 40 characters
    // and "@-x" is refused just like "-x".
    if (item.text.empty()) throw BuildError(line, "empty item text");
    if (item.text.size() > 40) throw BuildError(line, "item text longer than 40 characters");
    if (item.text[0] == '-') throw BuildError(line, "an item text must not begin with - (use separator)");
    return item;
}

// Runs at the end statement because the statements of a menu may come in several orders and a
// later frame replaces an earlier one. Faults of the whole menu are reported on the end line,
// faults of an item or title on their own.
void CheckMenu(const Menu& m, int endLine) {
    if (!m.x1) throw BuildError(endLine, "menu " + std::to_string(m.number) + " has no frame");
    if (!m.style) throw BuildError(endLine, "menu " + std::to_string(m.number) + " has no style");
    if (m.items.empty()) throw BuildError(endLine, "menu " + std::to_string(m.number) + " has no items");
    // The header stores the count in one byte.
    if (m.items.size() > 255) throw BuildError(endLine, "more than 255 items");
    // The border takes one row and one column on each side: frame 29 7 52 14 leaves 6 rows and 22
    // columns.
    int inner = *m.y2 - *m.y1 - 1, width = *m.x2 - *m.x1 - 1;
    int count = static_cast<int>(m.items.size());
    // Fewer rows than items are accepted, but then separators are not.
    if (inner > count)
        throw BuildError(endLine, "the frame has " + std::to_string(inner) + " inner rows but the menu only " +
                                      std::to_string(count) + " items");
    std::map<char, int> hotKeys;
    for (std::size_t i = 0; i < m.items.size(); ++i) {
        const Item& it = m.items[i];
        if (it.separator) {
            if (inner != count) throw BuildError(it.line, "separators need a frame with one row per item");
            if (i == 0 || i + 1 == m.items.size())
                throw BuildError(it.line, "a menu must not begin or end with a separator");
            // Index i - 1 exists because a separator at position 0 has just been refused.
            if (m.items[i - 1].separator) throw BuildError(it.line, "two separators in a row");
            continue;
        }
        if (static_cast<int>(it.text.size()) > width)
            throw BuildError(it.line, "item text wider than the frame (" + std::to_string(width) + " columns)");
        if (it.hotKeyPos) {
            // Upper case is compared, so @Anton and @anna clash. emplace keeps the first entry,
            // which supplies the line named in the message.
            char key = UpperChar(it.text[it.hotKeyPos - 1]);
            auto [pos, fresh] = hotKeys.emplace(key, it.line);
            if (!fresh)
                throw BuildError(it.line, "hot key '" + std::string(1, it.text[it.hotKeyPos - 1]) +
                                              "' already used on line " + std::to_string(pos->second));
        }
    }
    if (static_cast<int>(m.title.size()) > width)
        throw BuildError(m.titleLine, "title wider than the frame (" + std::to_string(width) + " columns)");
}

void SetFrame(Menu& m, const std::string& rest, int line) {
    auto v = Numbers(rest, 4, line, "frame");
    if (v[0] < 1 || v[2] > 80 || v[0] >= v[2])
        throw BuildError(line, "frame columns must satisfy 1 <= left < right <= 80");
    // At least one inner row is demanded: with top 1 the smallest bottom is 3.
    if (v[1] < 1 || v[3] > 25 || v[1] + 1 >= v[3])
        throw BuildError(line, "frame rows must satisfy 1 <= top, top + 1 < bottom <= 25");
    m.x1 = v[0];
    m.y1 = v[1];
    m.x2 = v[2];
    m.y2 = v[3];
}

std::vector<Menu> ParseMenus(std::string_view source) {
    std::vector<Menu> menus;
    // Holds the menu between its menu and end statements; while it is empty, only a menu statement
    // is accepted.
    std::optional<Menu> open;
    for (const SourceLine& sl : SplitSource(source)) {
        int line = sl.number;
        std::string t = TrimBlanksRight(sl.text);
        std::size_t first = t.find_first_not_of(' ');
        // Leading blanks do not matter here, so an indented # line is a comment too, and it is
        // skipped before the tab check.
        if (first == std::string::npos || t[first] == '#') continue;
        if (t.find('\t') != std::string::npos) throw BuildError(line, "tab character (use blanks)");
        auto [word, rest] = Keyword(t);
        if (!open) {
            if (word != "menu") throw BuildError(line, "'" + word + "' outside a menu (expected 'menu <number>')");
            int n = Numbers(rest, 1, line, "menu")[0];
            if (n < 0 || n > kMaxMenuNumber) throw BuildError(line, "menu number must be 0 to 127");
            // Comparing with the finished menus is enough, since a new menu can only start when
            // none is open.
            for (const Menu& m : menus)
                if (m.number == n)
                    throw BuildError(line, "menu " + std::to_string(n) + " defined twice (first on line " +
                                               std::to_string(m.line) + ")");
            open = Menu{};
            open->number = n;
            open->line = line;
        } else if (word == "frame") {
            SetFrame(*open, rest, line);
        } else if (word == "style") {
            int s = Numbers(rest, 1, line, "style")[0];
            if (s < 1 || s > 6) throw BuildError(line, "style must be 1 to 6");
            open->style = s;
        } else if (word == "window") {
            if (rest != "yes" && rest != "no") throw BuildError(line, "window must be 'yes' or 'no'");
            open->ownsWindow = rest == "yes";
        } else if (word == "title") {
            open->title = Quoted(rest, line, "title");
            open->titleLine = line;
            if (open->title.size() > 47) throw BuildError(line, "title longer than 47 characters");
        } else if (word == "item") {
            if (!open->x1) throw BuildError(line, "frame must come before the items");
            open->items.push_back(ParseItem(Quoted(rest, line, "item"), line));
        } else if (word == "separator") {
            if (!rest.empty()) throw BuildError(line, "separator takes no text");
            // A separator is stored as the text "-" without a hot key, which is why ParseItem
            // refuses item texts that begin with -.
            open->items.push_back(Item{"-", 0, true, line});
        } else if (word == "end") {
            if (!rest.empty()) throw BuildError(line, "end takes nothing after it");
            CheckMenu(*open, line);
            menus.push_back(std::move(*open));
            open.reset();
        } else if (word == "menu") {
            // The missing end is reported where the next menu starts; at the end of the source
            // there is no such line and the menu's own line is named instead.
            throw BuildError(
                line, "menu " + std::to_string(open->number) + " (line " + std::to_string(open->line) + ") has no end");
        } else {
            throw BuildError(line, "unknown statement '" + word + "'");
        }
    }
    if (open) throw BuildError(open->line, "menu " + std::to_string(open->number) + " has no end");
    if (menus.empty()) throw BuildError(0, "the source defines no menu");
    return menus;
}

// The file must already be long enough for the record: memcpy overwrites bytes in place and does
// not extend the string.
template <typename Record>
void Put(std::string& file, std::size_t recordNumber, const Record& r) {
    std::memcpy(file.data() + recordNumber * kMenuRecordSize, &r, sizeof r);
}

}  // namespace

std::string CompileMenus(std::string_view source) {
    std::vector<Menu> menus = ParseMenus(source);
    int headers = 0;
    std::size_t items = 0;
    for (const Menu& m : menus) {
        // The highest number decides, not the count of menus: menus 2 and 0 need three header
        // records. With 2 and 3 items that makes 8 records in all.
        headers = std::max(headers, m.number + 1);
        items += m.items.size();
    }
    // Header records 0..highest menu (unused numbers stay zero, which the
    // program reports as a damaged file), then the items menu by menu.
    std::string file((headers + items) * kMenuRecordSize, '\0');
    // Counts records, not bytes, and runs on across the menus, so the first item's number equals
    // the number of headers.
    std::size_t next = static_cast<std::size_t>(headers);
    for (const Menu& m : menus) {
        MenuHeaderRecord h{};
        h.type = kMenuHeaderType;
        h.x1 = static_cast<uint8_t>(*m.x1);
        h.x2 = static_cast<uint8_t>(*m.x2);
        h.y1 = static_cast<uint8_t>(*m.y1);
        h.y2 = static_cast<uint8_t>(*m.y2);
        h.count = static_cast<uint8_t>(m.items.size());
        h.frameStyle = static_cast<uint8_t>(*m.style);
        // Has to be taken before the loop below advances next past this menu's items.
        h.firstItem.set(static_cast<int32_t>(next));
        h.ownsWindow = m.ownsWindow ? 1 : 0;
        h.title = m.title;
        Put(file, static_cast<std::size_t>(m.number), h);
        for (const Item& it : m.items) {
            MenuItemRecord r{};
            r.type = 1;
            r.text = it.text;
            // Stays 0 for separators and for items without a marker.
            r.hotKeyPos = it.hotKeyPos;
            Put(file, next++, r);
        }
    }
    return file;
}

}  // namespace builders
