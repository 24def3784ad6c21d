/*
 * Works out what a disk may hold when the power fails during a recorded series of file changes,
 * and checks that a card file survives each of these states. PowerCutStates records changes
 * between start() and stop(); forEachState replays them up to each possible cut, then combines the
 * file contents and folder names that could have reached the disk. The model keeps contents and
 * names apart: a file's sync settles its content, and a sync of the folder settles the names.
 * OldOrNewCardsAfterAnyPowerCut writes each distinct state to a scratch folder and expects the old
 * or the new cards there.
 */
#include "powercut.h"

#include <filesystem>
#include <iostream>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "cardfile/cardcheck.h"
#include "cardfile/cardfile.h"
#include "cardfile/cardreader.h"
#include "runtime/programdir.h"
#include "testenv.h"

namespace {

using Kind = platform::FileChange::Kind;
// The unit in which a write may be torn: a page arrives whole or not at all.
constexpr int64_t kPage = 4096;

// A write or a size change not yet synced.
struct Pending {
    Kind kind;
    // Where a write begins; for a resize, the new size of the file.
    int64_t offset;
    std::string bytes;
};

// A file's content apart from its name, so that changes stay with it through a rename.
struct Inode {
    std::string durable;
    // In the order they were made, which Apply and Contents rely on.
    std::vector<Pending> pending;
};

struct NameChange {
    Kind kind;  // Create, Remove or Rename
    // target is filled only for Rename.
    std::string name, target;
    // An index into Disk::inodes, or -1 for Remove, which needs none.
    int inode;
};

// The disk as the changes so far left it: what is surely on it, and what
// is still pending.
struct Disk {
    // Entries are not taken out when a file is removed: durableNames may still lead to the old
    // content, which then returns after a cut.
    std::vector<Inode> inodes;
    std::map<std::string, int> names;         // as the programs see them
    std::map<std::string, int> durableNames;  // as the disk surely holds them
    std::vector<NameChange> pendingNames;
};

// Writing beyond the end fills the gap with zeros: two bytes at offset 5 of a 3-byte file make it
// 7 bytes long, with zeros at 3 and 4.
void Put(std::string& content, int64_t at, std::string_view bytes) {
    const auto end = static_cast<std::size_t>(at) + bytes.size();
    if (content.size() < end) content.resize(end, '\0');
    content.replace(static_cast<std::size_t>(at), bytes.size(), bytes);
}

void Apply(std::string& content, const Pending& p) {
    if (p.kind == Kind::Resize) content.resize(static_cast<std::size_t>(p.offset), '\0');
    else Put(content, p.offset, p.bytes);
}

// The parts of a write that fall into one page each: [from, to) in the write.
std::vector<std::pair<std::size_t, std::size_t>> Pieces(const Pending& w) {
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
    std::size_t from = 0;
    while (from < w.bytes.size()) {
        const int64_t at = w.offset + static_cast<int64_t>(from);
        // Pages are counted from the start of the file, not of the write. 5000 bytes at offset
        // 4000 split into [0, 96), [96, 4192) and [4192, 5000).
        const auto room = static_cast<std::size_t>(kPage - at % kPage);
        const std::size_t to = std::min(w.bytes.size(), from + room);
        pieces.push_back({from, to});
        from = to;
    }
    return pieces;
}

// The ways a write of n pages can be torn: every mix of kept and lost pages
// for a few pages, else every run of kept pages at its start or its end.
std::vector<std::vector<bool>> TornPages(std::size_t n) {
    std::vector<std::vector<bool>> ways;
    // A write within one page cannot be torn. Contents covers the cases that it arrived or did
    // not.
    if (n < 2) return ways;
    if (n <= 4) {
        // Leaves out mask 0 and the full mask, which are the states before and after the write.
        // Three pages give 6 ways.
        for (unsigned mask = 1; mask + 1 < (1u << n); ++mask) {
            std::vector<bool> kept(n);
            for (std::size_t j = 0; j < n; ++j) kept[j] = (mask >> j) & 1;
            ways.push_back(kept);
        }
        return ways;
    }
    // The full mix doubles with each page, whereas this grows by two: 5 pages give 8 ways.
    for (std::size_t j = 1; j < n; ++j) {
        std::vector<bool> head(n, false), tail(n, false);
        for (std::size_t i = 0; i < j; ++i) head[i] = tail[n - 1 - i] = true;
        ways.push_back(head);
        ways.push_back(tail);
    }
    return ways;
}

// Every content a file may hold after a cut.
std::vector<std::string> Contents(const Inode& inode) {
    // A set, because different tears often lead to the same bytes.
    std::set<std::string> out;
    // The content with the pending changes so far applied in full; it starts as what was last
    // synced.
    std::string base = inode.durable;
    out.insert(base);
    // Changes to one file reach the disk in order: a state holds the first few of them complete,
    // plus at most one torn write.
    for (const Pending& p : inode.pending) {
        if (p.kind == Kind::Write) {
            const auto pieces = Pieces(p);
            for (const std::vector<bool>& kept : TornPages(pieces.size())) {
                // Starts from the content before this write, so the lost pages show the old bytes.
                std::string torn = base;
                for (std::size_t j = 0; j < pieces.size(); ++j)
                    if (kept[j])
                        Put(torn, p.offset + static_cast<int64_t>(pieces[j].first),
                            std::string_view(p.bytes).substr(pieces[j].first, pieces[j].second - pieces[j].first));
                out.insert(torn);
            }
        }
        // A resize gets no torn states; it has happened or it has not.
        Apply(base, p);
        out.insert(base);
    }
    return {out.begin(), out.end()};
}

int InodeOf(const std::map<std::string, int>& names, const std::string& name) {
    auto it = names.find(name);
    // Means that the recorded changes do not fit the files the replay began with, so any state
    // built from them would be worthless.
    if (it == names.end()) throw std::logic_error("a change of " + name + ", which the folder does not hold");
    return it->second;
}

// The names of the folder with the first n pending name changes kept.
std::map<std::string, int> NamesKept(const Disk& d, std::size_t n) {
    // Name changes are kept in order from the first, so a later one does not appear without those
    // before it.
    std::map<std::string, int> names = d.durableNames;
    for (std::size_t i = 0; i < n; ++i) {
        const NameChange& c = d.pendingNames[i];
        if (c.kind == Kind::Create) {
            names[c.name] = c.inode;
        } else if (c.kind == Kind::Remove) {
            names.erase(c.name);
        } else if (auto it = names.find(c.name); it != names.end()) {
            // Read before the erase, which makes the iterator invalid.
            int inode = it->second;
            names.erase(it);
            // Replaces a file already called target in one step, so no state lacks both the old
            // and the new file.
            names[c.target] = inode;
        }
    }
    return names;
}

class Replayer {
public:
    // The folder must end in "/", since file names are what remains of a path after it. The files
    // given count as synced, contents and names alike.
    Replayer(const std::string& folder, const PowerCutStates::Files& files) : folder_(folder) {
        for (const auto& [name, bytes] : files) {
            disk.names[name] = static_cast<int>(disk.inodes.size());
            disk.inodes.push_back({bytes, {}});
        }
        disk.durableNames = disk.names;
    }

    void replay(const platform::FileChange& c) {
        // A folder sync carries the path of the folder itself, which nameOf would refuse.
        const std::string name = c.kind == Kind::SyncFolder ? std::string() : nameOf(c.path);
        switch (c.kind) {
        case Kind::Write:
        case Kind::Resize:
            disk.inodes[static_cast<std::size_t>(InodeOf(disk.names, name))].pending.push_back(
                {c.kind, c.offset, c.bytes});
            break;
        case Kind::Sync: {
            Inode& inode = disk.inodes[static_cast<std::size_t>(InodeOf(disk.names, name))];
            // Settles the content only. A new file that has been synced can still be missing after
            // a cut while its name is pending.
            for (const Pending& p : inode.pending) Apply(inode.durable, p);
            inode.pending.clear();
            break;
        }
        case Kind::Create: {
            // Creating over an existing name takes a new entry, so the old content remains
            // reachable through durableNames until the folder is synced.
            const int inode = static_cast<int>(disk.inodes.size());
            disk.inodes.push_back({});
            disk.names[name] = inode;
            disk.pendingNames.push_back({Kind::Create, name, "", inode});
            break;
        }
        case Kind::Remove:
            // Called only for its check that the file exists.
            InodeOf(disk.names, name);
            disk.names.erase(name);
            disk.pendingNames.push_back({Kind::Remove, name, "", -1});
            break;
        case Kind::Rename: {
            const std::string target = nameOf(c.target);
            const int inode = InodeOf(disk.names, name);
            disk.names.erase(name);
            disk.names[target] = inode;
            disk.pendingNames.push_back({Kind::Rename, name, target, inode});
            break;
        }
        case Kind::SyncFolder:
            // c.path comes without the final "/" that folder_ has.
            if (c.path + "/" != folder_) throw std::logic_error("a sync of the folder " + c.path);
            // Makes the removals, creations and renames so far final, so they no longer multiply
            // the states.
            disk.durableNames = disk.names;
            disk.pendingNames.clear();
            break;
        }
    }

    Disk disk;

private:
    std::string nameOf(const std::string& path) const {
        // Subfolders are refused as well, because a state is a flat list of names.
        if (path.rfind(folder_, 0) != 0 || path.find('/', folder_.size()) != std::string::npos)
            throw std::logic_error("a change of " + path + ", outside the folder");
        return path.substr(folder_.size());
    }
    std::string folder_;
};

}  // namespace

PowerCutStates::PowerCutStates(std::string folder, Files files)
    : folder_(std::move(folder)), files_(std::move(files)) {}

void PowerCutStates::start() {
    // The observer holds this object's address, so the object must stay in place until stop().
    // Changes are appended, and a second start() continues the same record.
    platform::setFileChangeObserver([this](const platform::FileChange& c) { changes_.push_back(c); });
}

void PowerCutStates::stop() { platform::setFileChangeObserver(nullptr); }

// Three choices are nested: after how many changes the power fails, how many pending name changes
// were kept, and which content each file then has.
PowerCutStates::Count PowerCutStates::forEachState(const std::function<void(const Files&)>& fn) const {
    Count count;
    std::unordered_set<std::size_t> seen;
    // Runs to size() inclusive, so the state before the first change and the one after the last
    // are covered too.
    for (std::size_t cut = 0; cut <= changes_.size(); ++cut) {
        // Each cut replays from the start, because the disk model has no way back.
        Replayer r(folder_, files_);
        for (std::size_t i = 0; i < cut; ++i) r.replay(changes_[i]);
        const Disk& d = r.disk;
        for (std::size_t kept = 0; kept <= d.pendingNames.size(); ++kept) {
            const std::map<std::string, int> names = NamesKept(d, kept);
            // The contents each file may have, and one choice of each.
            std::map<int, std::vector<std::string>> contents;
            for (const auto& [name, inode] : names)
                if (!contents.count(inode)) contents[inode] = Contents(d.inodes[static_cast<std::size_t>(inode)]);
            // Index of the content now chosen for each file, starting with the first of each.
            std::map<int, std::size_t> choice;
            for (const auto& entry : contents) choice[entry.first] = 0;
            for (;;) {
                Files files;
                std::size_t hash = 0;
                for (const auto& [name, inode] : names) {
                    const std::string& bytes = contents[inode][choice[inode]];
                    files[name] = bytes;
                    // Names and contents both enter the hash, in the order of the map, so the same
                    // state reached by another cut gives the same value and does not reach fn
                    // again.
                    hash = hash * 1000003u ^ std::hash<std::string>{}(name);
                    hash = hash * 1000003u ^ std::hash<std::string>{}(bytes);
                }
                ++count.built;
                if (seen.insert(hash).second) {
                    ++count.distinct;
                    fn(files);
                }
                // The next combination, as an odometer over the files.
                auto it = choice.begin();
                // The first file turns fastest, and a file that has run through its contents goes
                // back to 0 and moves the next one on. Files with 2 and 3 contents give 6
                // combinations.
                for (; it != choice.end(); ++it) {
                    if (++it->second < contents[it->first].size()) break;
                    it->second = 0;
                }
                // The carry went past the last file, so all combinations are done. An empty folder
                // ends here after its single state.
                if (it == choice.end()) break;
            }
        }
    }
    return count;
}

// Empties the folder first, since a file left from the previous state would falsify this one. The
// folder must end in a separator, and everything in it is lost.
void PowerCutStates::Materialize(const std::string& folder, const Files& files) {
    for (const auto& e : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(e.path());
    for (const auto& [name, bytes] : files) std::ofstream(folder + name, std::ios::binary) << bytes;
}

namespace {

PowerCutStates::Files FilesOf(const std::string& folder) {
    PowerCutStates::Files files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        // Binary mode and stream iterators take the bytes as they are, zeros and line ends
        // included.
        files[e.path().filename().string()].assign(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// The cards of the card file in ProgramDir, read with the card file: the
// bytes of every record in index order. Empty (with why) when one cannot
// be read.
std::vector<std::string> CardsOf(std::string& why) {
    std::vector<std::string> cards;
    CardFile* cf = nullptr;
    if (platform::Status opened = OpenCardFile("ZETT", cf); !opened.isOk())
        why = "the card file does not open: " + std::to_string(opened.code());
    const int32_t n = EntryCount(*cf);
    (void)SeekEntry(*cf, 0);
    // The loop ends at the first card that fails, and does not start when why is already set, so
    // callers pass an empty why.
    for (int32_t i = 0; i < n && why.empty(); ++i) {
        if (platform::Status read = ReadEntry(*cf); read.isOk())
            cards.emplace_back(reinterpret_cast<const char*>(&cf->record), sizeof cf->record);
        else why = "card " + std::to_string(i + 1) + " cannot be read: " + std::to_string(read.code());
    }
    (void)CloseCardFile(cf, true);
    return cards;
}

std::string Sizes(const PowerCutStates::Files& files) {
    std::string s;
    for (const auto& [name, bytes] : files) s += " " + name + " " + std::to_string(bytes.size());
    return s;
}

}  // namespace

::testing::AssertionResult OldOrNewCardsAfterAnyPowerCut(const std::string& what, const std::function<void()>& run) {
    // A copy, because ProgramDir points to the scratch folder while the states are opened and is
    // set back from here.
    const std::string folder = ProgramDir;
    std::string why;
    const std::vector<std::string> before = CardsOf(why);
    if (!why.empty()) return ::testing::AssertionFailure() << "before: " << why;
    // Taken directly before recording begins, because the replay starts from exactly these files.
    PowerCutStates states(folder, FilesOf(folder));
    states.start();
    run();
    // Recording ends before the cards are read again, so that the reading adds no changes of its
    // own.
    states.stop();
    const std::vector<std::string> after = CardsOf(why);
    if (!why.empty()) return ::testing::AssertionFailure() << "after: " << why;

    TempProgramDir scratch;  // ProgramDir while the states are opened
    std::string failure;
    int64_t opened = 0;
    const PowerCutStates::Count count = states.forEachState([&](const PowerCutStates::Files& files) {
        // Later states are skipped after the first failure, so opened stays at the number of the
        // failing state while the totals still count them all.
        if (!failure.empty()) return;
        ++opened;
        PowerCutStates::Materialize(scratch.path(), files);
        std::string problem;
        const std::vector<std::string> cards = CardsOf(problem);
        // Compares whole records in index order, so a mix of old and new cards is a failure even
        // when their number is right.
        if (problem.empty() && cards != before && cards != after)
            problem = "it holds " + std::to_string(cards.size()) + " cards, neither the old nor the new ones";
        // A second opinion from other code: the checker reads the same files and has to find no
        // problem and the same number of cards.
        CardReader reader;
        if (problem.empty()) {
            if (uint16_t r = reader.open(scratch.path())) problem = "check cannot read it: " + std::to_string(r);
        }
        if (problem.empty()) {
            CardCheck check = CheckCardFile(reader);
            if (check.readError || !check.problems.empty() || check.cards != static_cast<int>(cards.size()))
                problem = "check finds " + (check.problems.empty() ? std::string("another count") : check.problems[0]);
        }
        if (!problem.empty()) failure = "state " + std::to_string(opened) + " (" + Sizes(files) + " ): " + problem;
    });
    ProgramDir = folder;
    std::cout << "[ power cut ] " << what << ": " << states.changes() << " changes, " << count.built
              << " states built, " << count.distinct << " different ones opened\n";
    if (!failure.empty()) return ::testing::AssertionFailure() << what << ": " << failure;
    // Without a recorded change only the starting state was tried, so a success would say nothing
    // about run.
    if (states.changes() == 0) return ::testing::AssertionFailure() << what << ": no change recorded";
    return ::testing::AssertionSuccess();
}
