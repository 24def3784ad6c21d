// Batched reads of a file give what reading each piece on its own gives:
// the same bytes, and 100 for a piece the file no longer holds whole, also
// when there are more pieces than one batch takes.
#include "platform/readbatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testenv.h"

using namespace platform;

namespace {

// 40,000 bytes, each telling its own offset apart from its neighbours'.
std::string Contents() {
    std::string s(40000, '\0');
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i * 7 + i / 251);
    return s;
}

class ReadBatchTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        dir.write("DATA.BIN", contents);
        ASSERT_EQ(file.open(dir.file("DATA.BIN")), 0);
    }
    bool oneByOne() const { return GetParam(); }
    // The batched case means something only where the kernel offers io_uring.
    void expectMode(const ReadBatch& batch) {
        if (!oneByOne() && !batch.batched()) GTEST_SKIP() << "no io_uring here: the pieces are read one by one";
        EXPECT_EQ(batch.batched(), !oneByOne());
    }
    TempProgramDir dir;
    std::string contents = Contents();
    ReadOnlyFile file;
};

TEST_P(ReadBatchTest, PiecesAnywhereInTheFileComeBackAsTheyLie) {
    // 700 pieces (more than two batches), of 1 to 60 bytes, the last ending
    // with the file's last byte.
    std::vector<ReadPiece> pieces;
    std::vector<std::string> buffers;
    buffers.reserve(700);
    for (int i = 0; i < 700; ++i) {
        uint32_t bytes = 1 + static_cast<uint32_t>(i % 60);
        int64_t offset = i == 699 ? static_cast<int64_t>(contents.size() - bytes) : (i * 6113) % 39900;
        buffers.emplace_back(bytes, '?');
        pieces.push_back({offset, buffers.back().data(), bytes});
    }
    ReadBatch batch(file, oneByOne());
    expectMode(batch);
    ASSERT_EQ(batch.read(pieces.data(), pieces.size()), 0);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        ASSERT_EQ(buffers[i], contents.substr(static_cast<std::size_t>(pieces[i].offset), pieces[i].bytes)) << i;
}

TEST_P(ReadBatchTest, APieceTheFileDoesNotHoldWholeIsError100) {
    struct Case {
        const char* what;
        int64_t offset;
        uint32_t bytes;
    };
    for (const Case& c :
         {Case{"past the end", 40000, 10}, Case{"across the end", 39995, 10}, Case{"far past the end", 1 << 30, 4}}) {
        SCOPED_TRACE(c.what);
        std::string good(50, '?'), bad(c.bytes, '?');
        std::vector<ReadPiece> pieces{{0, good.data(), 50}, {c.offset, bad.data(), c.bytes}, {100, good.data(), 50}};
        ReadBatch batch(file, oneByOne());
        expectMode(batch);
        EXPECT_EQ(batch.read(pieces.data(), pieces.size()), 100);
        // The batch is still of use after a failed piece.
        EXPECT_EQ(batch.read(pieces.data(), 1), 0);
        EXPECT_EQ(good, contents.substr(0, 50));
    }
}

TEST_P(ReadBatchTest, AFileCutAfterItWasOpenedIsError100NotACrash) {
    std::filesystem::resize_file(dir.file("DATA.BIN"), 20000);
    std::vector<std::string> buffers(300, std::string(55, '?'));
    std::vector<ReadPiece> pieces;
    for (int i = 0; i < 300; ++i) pieces.push_back({i * 130, buffers[i].data(), 55});
    ReadBatch batch(file, oneByOne());
    expectMode(batch);
    EXPECT_EQ(batch.read(pieces.data(), pieces.size()), 100);
    EXPECT_EQ(buffers[0], contents.substr(0, 55));
}

TEST_P(ReadBatchTest, ABatchUsedByAnotherThreadStillReadsRight) {
    ReadBatch batch(file, oneByOne());
    std::string buffer(100, '?');
    ReadPiece piece{1234, buffer.data(), 100};
    uint16_t r = 1;
    std::thread([&] { r = batch.read(&piece, 1); }).join();
    EXPECT_EQ(r, 0);
    EXPECT_EQ(buffer, contents.substr(1234, 100));
    buffer.assign(100, '?');
    EXPECT_EQ(batch.read(&piece, 1), 0);
    EXPECT_EQ(buffer, contents.substr(1234, 100));
}

TEST_P(ReadBatchTest, NoPiecesReadNothing) {
    ReadBatch batch(file, oneByOne());
    EXPECT_EQ(batch.read(nullptr, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Both, ReadBatchTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OneByOne" : "Batched"; });

TEST(ReadBatch, AFileNotOpenReadsOneByOneAndReportsIt) {
    ReadOnlyFile closed;
    ReadBatch batch(closed);
    EXPECT_FALSE(batch.batched());
    char byte;
    ReadPiece piece{0, &byte, 1};
    EXPECT_EQ(batch.read(&piece, 1), 103);
}

}  // namespace
