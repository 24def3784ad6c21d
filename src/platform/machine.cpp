/*
 * Keeps one simulated PC in a single object shared by all functions here. startMachine must run
 * first, since until then the ring pointers are zero and the screen has no cells. Input goes from
 * the backend's poll into m.events, from there through deliver() into the keyboard ring or the
 * mouse driver, and readKey takes key words out of the ring. For output the program changes the
 * cells and the cursor, and flushScreen hands both to the backend.
 */
#include "platform/machine.h"

#include <array>
#include <cstring>
#include <vector>

#include "platform/exitchain.h"
#include "platform/mousedriver.h"

namespace platform {

namespace {

constexpr uint16_t kShiftState = 0x17;
constexpr uint16_t kKbdHead = 0x1A;
constexpr uint16_t kKbdTail = 0x1C;
constexpr uint16_t kRingStart = 0x1E;
// One past the last slot. The ring has (3Eh - 1Eh) / 2 = 16 slots but holds at most 15 keys,
// because head equal to tail means empty.
constexpr uint16_t kRingEnd = 0x3E;
constexpr uint16_t kColumns = 0x4A;
constexpr uint16_t kRowsMinusOne = 0x84;
constexpr int kIdleWaitMs = 500;
// Events a terminal may hand over ahead of the program (a long paste).
constexpr std::size_t kMaxPendingEvents = 4096;

struct Machine {
    std::unique_ptr<Backend> backend;
    MachineConfig config;
    std::array<uint8_t, 256> bios{};
    std::vector<uint8_t> screen;
    std::vector<uint8_t> plane2 = std::vector<uint8_t>(0x10000);
    uint8_t cursorStart = 6, cursorEnd = 7;
    uint8_t cursorColumn = 0, cursorRow = 0;
    uint8_t seqIndex = 0, gcIndex = 0;
    std::array<uint8_t, 8> seq{0, 0, 3, 0, 3, 0, 0, 0};
    std::array<uint8_t, 16> gc{0, 0, 0, 0, 0, 0x10, 0x0E, 0, 0};
    bool retrace = false;
    std::vector<InputEvent> events;
};

Machine m;

// Steps to the next two-byte slot and wraps: 3Ch becomes 3Eh, which is the end, and so 1Eh.
void advance(uint16_t& offset) {
    offset = static_cast<uint16_t>(offset + 2);
    if (offset >= kRingEnd) offset = kRingStart;
}

bool ringFull();

// Hands the backend's events to the keyboard ring and the mouse driver.
// Keys go in at once; mouse events one per call, so that the program can
// draw the pointer between two of them, as it would in real time.
// A terminal hands over a whole paste in one read, where a keyboard would
// have produced the keys one after the other: keys that find the ring full
// wait here and go in as the program reads, so none is lost. Only a paste
// beyond kMaxPendingEvents is cut, as a keyboard buffer would drop it.
// Returns true when any event arrived.
bool deliver() {
    if (m.events.empty()) return false;
    if (m.events.size() > kMaxPendingEvents) m.events.resize(kMaxPendingEvents);
    std::size_t i = 0;
    while (i < m.events.size()) {
        const InputEvent e = m.events[i];
        // Leaves before the count goes up, so this key and everything behind it stay in m.events
        // in their order.
        if (e.kind == InputEvent::Kind::Key && ringFull()) break;
        ++i;
        // Only the low four bits come from the event; the high four keep what the program has set
        // there.
        m.bios[kShiftState] = static_cast<uint8_t>((m.bios[kShiftState] & 0xF0) | (e.shiftState & 0x0F));
        if (e.kind == InputEvent::Kind::Key) {
            keyboardInterrupt(e.keyWord);
        } else {
            mouseReport(e.column, e.row, e.left, e.right, e.shiftState);
            break;
        }
    }
    // Removes just what was handed on. A false result with events left means that a key is held
    // back by a full ring.
    m.events.erase(m.events.begin(), m.events.begin() + static_cast<std::ptrdiff_t>(i));
    return i > 0;
}

bool ringFull() {
    uint16_t next = biosWord(kKbdTail);
    advance(next);
    return next == biosWord(kKbdHead);
}

bool ringHasKey() { return biosWord(kKbdHead) != biosWord(kKbdTail); }

ScreenView::Cursor cursorKind() {
    if (m.cursorStart > m.cursorEnd || (m.cursorStart & 0x20)) return ScreenView::Cursor::Hidden;
    if (m.cursorStart <= 1) return ScreenView::Cursor::Block;
    return ScreenView::Cursor::Normal;
}

}  // namespace

void startMachine(std::unique_ptr<Backend> backend, const MachineConfig& config) {
    m.backend = std::move(backend);
    m.config = config;
    m.bios.fill(0);
    // Must follow the clearing of the BIOS bytes: head and tail both at the first slot make an
    // empty ring, while zero would point outside it.
    setBiosWord(kKbdHead, kRingStart);
    setBiosWord(kKbdTail, kRingStart);
    setBiosWord(kColumns, config.columns);
    m.bios[kRowsMinusOne] = static_cast<uint8_t>(config.rows - 1);
    m.screen.assign(static_cast<std::size_t>(config.columns) * config.rows * 2, 0);
    // Each cell becomes a space with attribute 07h, light grey on black; i walks the odd attribute
    // bytes, and i - 1 is the character before it.
    for (std::size_t i = 1; i < m.screen.size(); i += 2) m.screen[i - 1] = ' ', m.screen[i] = 0x07;
    std::fill(m.plane2.begin(), m.plane2.end(), 0);
    m.cursorStart = 6;
    m.cursorEnd = 7;
    m.cursorColumn = m.cursorRow = 0;
    m.seq = {0, 0, 3, 0, 3, 0, 0, 0};
    m.gc = {0, 0, 0, 0, 0, 0x10, 0x0E, 0, 0};
    // Events left over from an earlier backend must not reach the new one's program.
    m.events.clear();
    resetMouseDriver(config.mouseDriver);
}

Backend* currentBackend() { return m.backend.get(); }
const MachineConfig& machineConfig() { return m.config; }

uint8_t* biosData() { return m.bios.data(); }
// Low byte first, as on the PC: the word 3B00h is stored as 00h, 3Bh. The offset must leave room
// for two bytes within the 256.
uint16_t biosWord(uint16_t o) { return static_cast<uint16_t>(m.bios[o] | (m.bios[o + 1] << 8)); }
void setBiosWord(uint16_t o, uint16_t v) {
    m.bios[o] = static_cast<uint8_t>(v);
    m.bios[o + 1] = static_cast<uint8_t>(v >> 8);
}

uint8_t* screenMemory() { return m.screen.data(); }
std::size_t screenMemorySize() { return m.screen.size(); }
uint8_t* characterGenerator() { return m.plane2.data(); }

// All five registers must match: plane 2 alone enabled for writing and chosen for reading, with
// sequential addressing and the window at A000h. The values set at start do not, so plane 2 is
// closed until the program reprograms the ports.
bool plane2Open() { return m.seq[2] == 0x04 && m.seq[4] == 0x07 && m.gc[4] == 0x02 && m.gc[5] == 0 && m.gc[6] == 0; }

VideoState getVideoMode() { return {m.config.videoMode, m.config.columns, m.config.displayPage}; }
uint8_t readDisplayCombination() { return m.config.vga ? 0x1A : 0x00; }
uint16_t egaInformation() { return (m.config.ega || m.config.vga) ? 0x0003 : 0; }
uint8_t fontLastRow() { return static_cast<uint8_t>(m.config.rows - 1); }

void setCursorType(uint8_t start, uint8_t end) {
    m.cursorStart = start;
    m.cursorEnd = end;
}
void getCursorType(uint8_t& start, uint8_t& end) {
    start = m.cursorStart;
    end = m.cursorEnd;
}

// The page is ignored; one cursor serves them all.
void setCursorPosition(uint8_t, uint8_t column, uint8_t row) {
    m.cursorColumn = column;
    m.cursorRow = row;
}
void getCursorPosition(uint8_t, uint8_t& column, uint8_t& row) {
    column = m.cursorColumn;
    row = m.cursorRow;
}

void scrollUp(uint8_t lines, uint8_t attr, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    int cols = m.config.columns, rows = m.config.rows;
    // The window is cut to the screen first, so that the row moves below stay inside the cell
    // buffer.
    if (right >= cols) right = static_cast<uint8_t>(cols - 1);
    if (bottom >= rows) bottom = static_cast<uint8_t>(rows - 1);
    if (left > right || top > bottom) return;
    int height = bottom - top + 1;
    // Zero lines, or more than the window has, clears the whole window, and then no row is moved.
    int n = (lines == 0 || lines > height) ? height : lines;
    auto cell = [&](int x, int y) { return m.screen.data() + (y * cols + x) * 2; };
    // From the top down, so each row is copied before it is overwritten. With rows 2 to 5 and one
    // line, rows 3 to 5 move to 2 to 4 and row 5 is blanked.
    for (int y = top; y <= bottom - n; ++y)
        std::memmove(cell(left, y), cell(left, y + n), static_cast<std::size_t>(right - left + 1) * 2);
    for (int y = bottom - n + 1; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            cell(x, y)[0] = ' ';
            cell(x, y)[1] = attr;
        }
}

void teletype(uint8_t ch) {
    // Only the bell character has an effect; others are not drawn and do not move the cursor.
    if (ch == 7 && m.backend) m.backend->bell();
}

uint16_t equipmentWord() { return m.config.monochromeEquipment ? 0x0030 : 0x0020; }
uint8_t multiplexWindowsCheck() { return m.config.windowsAL; }

uint8_t inPort(uint16_t port) {
    switch (port) {
    case 0x3C4: return m.seqIndex;
    // The mask keeps any index the program writes within the eight registers, so index 9 reaches
    // register 1.
    case 0x3C5: return m.seq[m.seqIndex & 7];
    case 0x3CE: return m.gcIndex;
    case 0x3CF: return m.gc[m.gcIndex & 15];
    case 0x3DA:
        m.retrace = !m.retrace;  // alternates, so that waits for a retrace end
        return m.retrace ? 0x08 : 0x00;
    case 0x3BA: return 0x00;  // no Hercules card: bit 7 never changes
    default: return 0xFF;
    }
}

void outPort(uint16_t port, uint8_t value) {
    switch (port) {
    case 0x3C4: m.seqIndex = value; break;
    case 0x3C5: m.seq[m.seqIndex & 7] = value; break;
    case 0x3CE: m.gcIndex = value; break;
    case 0x3CF: m.gc[m.gcIndex & 15] = value; break;
    default: break;
    }
}

void disableInterrupts() {}
void enableInterrupts() {}

void keyboardInterrupt(uint16_t keyWord) {
    uint16_t tail = biosWord(kKbdTail);
    uint16_t next = tail;
    advance(next);
    if (next == biosWord(kKbdHead)) return;  // ring full: the key is lost
    // The tail is itself the offset of the free slot. The word is stored there first, and only
    // then does the tail move past it.
    setBiosWord(tail, keyWord);
    setBiosWord(kKbdTail, next);
}

bool keyAvailable() {
    checkTerminationRequest();
    // The backend is asked only when the backlog is used up, so older events go first.
    if (m.backend && m.events.empty()) m.backend->poll(m.events, 0);
    bool arrived = deliver();
    // With |= the mouse service is called even when deliver() has already returned true; a
    // short-circuit || would skip it.
    arrived |= mouseServicePending();
    if (ringHasKey()) return true;
    if (arrived) return false;  // let the caller react (draw the pointer) first
    flushScreen();
    // No events can be left over here: deliver() hands on nothing only when there are none or the
    // ring is full, and a full ring has returned true above.
    if (m.backend) m.backend->poll(m.events, kIdleWaitMs);
    checkTerminationRequest();
    deliver();
    mouseServicePending();
    return ringHasKey();
}

bool keyAvailableNow() {
    checkTerminationRequest();
    if (m.backend && m.events.empty()) m.backend->poll(m.events, 0);
    deliver();
    mouseServicePending();
    return ringHasKey();
}

uint16_t readKey() {
    // keyAvailable may return false after a mouse event or an idle wait without a key, so it is
    // asked until a key is there.
    while (!keyAvailable()) {}
    uint16_t head = biosWord(kKbdHead);
    uint16_t word = biosWord(head);
    // The word has been read before the head moves on, since moving it frees the slot for a new
    // key.
    advance(head);
    setBiosWord(kKbdHead, head);
    return word;
}

uint8_t shiftState() { return m.bios[kShiftState]; }

void flushScreen() {
    if (!m.backend) return;
    // Built anew on each call, so the backend gets the cells and cursor as they are now.
    ScreenView view{m.screen.data(), m.config.columns, m.config.rows, m.cursorColumn, m.cursorRow, cursorKind()};
    m.backend->present(view);
}

}  // namespace platform
