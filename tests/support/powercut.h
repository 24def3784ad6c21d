// What a power cut can leave of a folder, in the manner of leveldb's
// fault-injection environment: the file layer tells every write, size
// change, sync, creation, removal and rename (platform/filechanges.h), and
// from the folder's files before and those changes this builds every state
// of the folder that the disk could hold after a cut at any moment.
//
// The disk's model: a file's data is on the disk up to its last sync; of
// what was written since, the writes are kept in order up to a point, the
// write at that point possibly torn at page (4096-byte) boundaries (any of
// its pages kept or lost), and everything after it lost. A size change is
// kept or lost whole. The names of a folder are on the disk up to its last
// sync; of the creations, removals and renames since, those up to a point
// are kept, in order, and the rest lost.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/filechanges.h"

class PowerCutStates {
public:
    using Files = std::map<std::string, std::string>;  // name in the folder -> bytes

    // folder ends in "/"; files are the folder's files, all on the disk.
    PowerCutStates(std::string folder, Files files);

    // Records the changes of the file layer until stop() (or destruction).
    void start();
    void stop();
    std::size_t changes() const { return changes_.size(); }

    struct Count {
        int64_t built = 0;     // states built: every cut, every way the disk may hold it
        int64_t distinct = 0;  // of them different, handed to fn
    };
    // Calls fn once for every distinct state the folder's files may be in
    // after a power cut at any moment of the recorded changes.
    Count forEachState(const std::function<void(const Files&)>& fn) const;

    // Puts the files of a state into the folder, and only them.
    static void Materialize(const std::string& folder, const Files& files);

private:
    std::string folder_;
    Files files_;
    std::vector<platform::FileChange> changes_;
};

// Runs run on the card file of ProgramDir, recording what it changes; then
// opens every state that a power cut during it could leave with the card
// file: each must hold the cards of before or those of after, byte for byte
// in index order, and check must find it sound. Prints how many states it
// tried; a failure tells the first state that broke the rule.
::testing::AssertionResult OldOrNewCardsAfterAnyPowerCut(const std::string& what, const std::function<void()>& run);
