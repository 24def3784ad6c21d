#include "platform/files.h"

#include <gtest/gtest.h>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "testenv.h"

using namespace platform;

class FilesTest : public ::testing::Test {
protected:
    TempProgramDir dir;
};

int64_t SizeOf(DosFile& f) {
    int64_t n = -1;
    EXPECT_TRUE(f.fileSize(n).isOk());
    return n;
}

TEST_F(FilesTest, TypedFileRecordsAndSize) {
    DosFile f(dir.file("REC.DAT"));
    EXPECT_TRUE(f.rewrite(4).isOk());
    EXPECT_TRUE(f.write("abcd").isOk());
    EXPECT_TRUE(f.write("efgh").isOk());
    EXPECT_EQ(SizeOf(f), 2);
    EXPECT_TRUE(f.seek(1).isOk());
    char buf[4];
    EXPECT_TRUE(f.read(buf).isOk());
    EXPECT_EQ(std::string(buf, 4), "efgh");
    EXPECT_EQ(f.read(buf).code(), 100);  // past the end
    EXPECT_TRUE(f.seek(1).isOk());
    EXPECT_TRUE(f.truncate().isOk());
    EXPECT_TRUE(f.close().isOk());
    EXPECT_EQ(dir.read("REC.DAT"), "abcd");
}

// A failure is the status of the operation that failed, naming its file;
// it changes nothing about the next operation, of this file or another.
TEST_F(FilesTest, AFailureIsReturnedWithTheFileAndKeptNowhere) {
    DosFile f(dir.file("MISSING.DAT"));
    Status missing = f.reset(1);
    EXPECT_EQ(missing.code(), 2);
    EXPECT_EQ(missing.file(), dir.file("MISSING.DAT"));
    DosFile g(dir.file("NEW.DAT"));
    EXPECT_TRUE(g.rewrite(1).isOk());
    EXPECT_TRUE(g.isOpen());
    EXPECT_TRUE(g.close().isOk());
    Status notOpen = g.close();
    EXPECT_EQ(notOpen.code(), 103);
    EXPECT_EQ(notOpen.file(), dir.file("NEW.DAT"));
    TextFile t(dir.file("NEW.DAT"));
    EXPECT_EQ(t.write("x").code(), 103);
    EXPECT_TRUE(t.reset().isOk());
    EXPECT_EQ(t.write("x").code(), 105);
    std::string line = "old";
    EXPECT_TRUE(t.readLine(line).isOk());
    EXPECT_EQ(line, "");
}

TEST_F(FilesTest, ErrorCodesOfOpens) {
    DosFile f(dir.file("NODIR/X.DAT"));
    EXPECT_EQ(f.reset(1).code(), 3);  // path not found
    DosFile d(dir.path().substr(0, dir.path().size() - 1));
    EXPECT_EQ(d.reset(1).code(), 5);
}

// A FIFO or a socket in place of a file would block the first read (or
// the open) for ever: every way of opening refuses it at once as access
// denied. A character device may still take text output.
TEST_F(FilesTest, OnlyRegularFilesOpen) {
    ASSERT_EQ(mkfifo(dir.file("FIFO").c_str(), 0600), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sockPath = dir.file("SOCK");
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sockPath.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    for (const char* name : {"FIFO", "SOCK"}) {
        SCOPED_TRACE(name);
        DosFile f(dir.file(name));
        EXPECT_EQ(f.reset(1).code(), 5);
        EXPECT_EQ(f.resetReadOnly(1).code(), 5);
        EXPECT_EQ(f.rewrite(1).code(), 5);
        EXPECT_FALSE(f.isOpen());
        TextFile t(dir.file(name));
        EXPECT_EQ(t.reset().code(), 5);
        EXPECT_EQ(t.rewrite().code(), 5);
        EXPECT_EQ(t.append().code(), 5);
        EXPECT_FALSE(t.isOpen());
    }
    close(sock);
    TextFile null("/dev/null");
    EXPECT_TRUE(null.rewrite().isOk());
    EXPECT_TRUE(null.writeLine("weg").isOk());
    EXPECT_TRUE(null.close().isOk());
    DosFile device("/dev/null");
    EXPECT_EQ(device.resetReadOnly(1).code(), 5);
}

TEST_F(FilesTest, NamesMatchCaseInsensitivelyAndWithBackslashes) {
    dir.write("zett.msg", "x");
    EXPECT_TRUE(fileExists(dir.file("ZETT.MSG")));
    std::string dosStyle = dir.path();
    for (char& c : dosStyle)
        if (c == '/') c = '\\';
    EXPECT_EQ(fileSizeBytes("C:" + dosStyle + "ZETT.MSG"), 1);
    // A new file is created with the name as written.
    DosFile f(dir.file("Neu.TXT"));
    EXPECT_TRUE(f.rewrite(1).isOk());
    EXPECT_TRUE(f.close().isOk());
    EXPECT_TRUE(dir.exists("Neu.TXT"));
}

TEST_F(FilesTest, BlockReadCountsWholeRecords) {
    dir.write("B.DAT", "1234567");
    DosFile f(dir.file("B.DAT"));
    EXPECT_TRUE(f.reset(3).isOk());
    char buf[9];
    uint32_t got = 0;
    EXPECT_TRUE(f.blockRead(buf, 3, &got).isOk());
    EXPECT_EQ(got, 2u);
    EXPECT_TRUE(f.seek(0).isOk());
    EXPECT_EQ(f.blockRead(buf, 3).code(), 100);  // without a count: short is an error
}

std::string ReadLine(TextFile& t) {
    std::string line;
    EXPECT_TRUE(t.readLine(line).isOk());
    return line;
}

bool AtEnd(TextFile& t) {
    bool atEnd = false;
    EXPECT_TRUE(t.eof(atEnd).isOk());
    return atEnd;
}

TEST_F(FilesTest, TextFileLinesWithCrLfOrLf) {
    dir.write("T.TXT", "eins\r\nzwei\ndrei\r\n" + std::string(300, 'x') + "\r\nletzte");
    TextFile t(dir.file("T.TXT"));
    EXPECT_TRUE(t.reset().isOk());
    EXPECT_EQ(ReadLine(t), "eins");
    EXPECT_EQ(ReadLine(t), "zwei");
    EXPECT_EQ(ReadLine(t), "drei");
    EXPECT_EQ(ReadLine(t).size(), 255u);
    EXPECT_FALSE(AtEnd(t));
    EXPECT_EQ(ReadLine(t), "letzte");
    EXPECT_TRUE(AtEnd(t));
    EXPECT_TRUE(t.close().isOk());
    TextFile w(dir.file("W.TXT"));
    EXPECT_TRUE(w.rewrite().isOk());
    EXPECT_TRUE(w.writeLine("a").isOk());
    EXPECT_TRUE(w.write("b").isOk());
    EXPECT_TRUE(w.close().isOk());
    EXPECT_EQ(dir.read("W.TXT"), "a\r\nb");
}

TEST_F(FilesTest, CtrlZEndsATextFileForGood) {
    // Also when the text behind the mark is longer than one read of the file.
    dir.write("Z.TXT",
              "eins\r\nzw\x1A"
              "ei\r\n" +
                  std::string(9000, 'x') + "\r\nvier\r\n");
    TextFile t(dir.file("Z.TXT"));
    EXPECT_TRUE(t.reset().isOk());
    EXPECT_EQ(ReadLine(t), "eins");
    EXPECT_FALSE(AtEnd(t));
    EXPECT_EQ(ReadLine(t), "zw");
    EXPECT_TRUE(AtEnd(t));
    EXPECT_EQ(ReadLine(t), "");
    EXPECT_TRUE(AtEnd(t));
    EXPECT_EQ(ReadLine(t), "");
}

TEST_F(FilesTest, ReadOnlyFileCanBeReadButNotWritten) {
    dir.write("RO.DAT", "abc");
    ASSERT_EQ(chmod(dir.file("RO.DAT").c_str(), 0444), 0);
    if (geteuid() == 0) GTEST_SKIP() << "root may write anything";
    DosFile f(dir.file("RO.DAT"));
    EXPECT_TRUE(f.reset(1).isOk());
    char c;
    EXPECT_TRUE(f.read(&c).isOk());
    EXPECT_EQ(c, 'a');
    EXPECT_EQ(f.write("x").code(), 5);
}

TEST_F(FilesTest, TextOnADiskFileIsWrittenWhenTheBufferIsFullOrOnClosing) {
    TextFile f(dir.file("OUT.TXT"));
    EXPECT_TRUE(f.rewrite().isOk());
    EXPECT_TRUE(f.writeLine("Zeile").isOk());
    EXPECT_EQ(dir.read("OUT.TXT"), "");
    EXPECT_TRUE(f.write(std::string(5000, 'x')).isOk());
    EXPECT_EQ(dir.read("OUT.TXT").size(), 5007u);
    EXPECT_TRUE(f.write("end").isOk());
    EXPECT_TRUE(f.close().isOk());
    EXPECT_EQ(dir.read("OUT.TXT"), "Zeile\r\n" + std::string(5000, 'x') + "end");
}

// Small records read one after the other come from a block read ahead; the
// reader still sees every record as the file holds it: its own writes and
// cuts, the end of the file inside a record, and records appended by
// another writer after the block was read.
TEST_F(FilesTest, RecordsReadOneAfterTheOtherShowWhatTheFileHolds) {
    std::string bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += static_cast<char>('a' + i % 26) + std::string(7, static_cast<char>(i % 251));
    dir.write("IDX.DAT", bytes + "abc");  // a partial record at the end
    DosFile f(dir.file("IDX.DAT"));
    EXPECT_TRUE(f.reset(8).isOk());
    char rec[8];
    for (int i = 0; i < 20000; ++i) {
        ASSERT_TRUE(f.read(rec).isOk()) << i;
        ASSERT_EQ(std::string(rec, 8), bytes.substr(static_cast<std::size_t>(i) * 8, 8)) << i;
    }
    EXPECT_EQ(f.read(rec).code(), 100);  // the partial record is not one
    int64_t pos = 0;
    EXPECT_TRUE(f.filePos(pos).isOk());
    EXPECT_EQ(pos, 20000);

    // A record written over one that was read ahead is read back as written.
    EXPECT_TRUE(f.seek(3).isOk());
    EXPECT_TRUE(f.read(rec).isOk());
    EXPECT_TRUE(f.read(rec).isOk());
    EXPECT_TRUE(f.seek(5).isOk());
    EXPECT_TRUE(f.write("NEWREC05").isOk());
    EXPECT_TRUE(f.seek(4).isOk());
    EXPECT_TRUE(f.read(rec).isOk());
    EXPECT_TRUE(f.read(rec).isOk());
    EXPECT_EQ(std::string(rec, 8), "NEWREC05");

    // Cut behind record 6: reading on ends there.
    EXPECT_TRUE(f.seek(7).isOk());
    EXPECT_TRUE(f.truncate().isOk());
    EXPECT_TRUE(f.seek(5).isOk());
    EXPECT_TRUE(f.read(rec).isOk());
    EXPECT_TRUE(f.read(rec).isOk());
    EXPECT_EQ(f.read(rec).code(), 100);
    EXPECT_EQ(SizeOf(f), 7);

    // Another writer appends: the records after the old end are read.
    EXPECT_TRUE(f.seek(6).isOk());
    EXPECT_TRUE(f.read(rec).isOk());
    {
        DosFile g(dir.file("IDX.DAT"));
        EXPECT_TRUE(g.reset(8).isOk());
        EXPECT_TRUE(g.seek(7).isOk());
        EXPECT_TRUE(g.write("APPENDED").isOk());
        EXPECT_TRUE(g.close().isOk());
    }
    EXPECT_TRUE(f.read(rec).isOk());
    EXPECT_EQ(std::string(rec, 8), "APPENDED");
    EXPECT_TRUE(f.close().isOk());
}
