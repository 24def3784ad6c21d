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
    void SetUp() override { resetIoResult(); }
    TempProgramDir dir;
};

TEST_F(FilesTest, TypedFileRecordsAndSize) {
    DosFile f(dir.file("REC.DAT"));
    f.rewrite(4);
    f.write("abcd");
    f.write("efgh");
    EXPECT_EQ(f.fileSize(), 2);
    f.seek(1);
    char buf[4];
    f.read(buf);
    EXPECT_EQ(std::string(buf, 4), "efgh");
    f.read(buf);  // past the end
    EXPECT_EQ(ioResult(), 100);
    f.seek(1);
    f.truncate();
    f.close();
    EXPECT_EQ(ioResult(), 0);
    EXPECT_EQ(dir.read("REC.DAT"), "abcd");
}

TEST_F(FilesTest, PendingResultBlocksLaterOperations) {
    DosFile f(dir.file("MISSING.DAT"));
    f.reset(1);
    DosFile g(dir.file("NEW.DAT"));
    g.rewrite(1);  // skipped: a result is pending
    EXPECT_FALSE(g.isOpen());
    EXPECT_EQ(ioResult(), 2);
    EXPECT_EQ(ioResult(), 0);
    g.rewrite(1);
    EXPECT_TRUE(g.isOpen());
    g.close();
    g.close();  // not open
    EXPECT_EQ(ioResult(), 103);
}

TEST_F(FilesTest, ErrorCodesOfOpens) {
    DosFile f(dir.file("NODIR/X.DAT"));
    f.reset(1);
    EXPECT_EQ(ioResult(), 3);  // path not found
    DosFile d(dir.path().substr(0, dir.path().size() - 1));
    d.reset(1);
    EXPECT_EQ(ioResult(), 5);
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
        f.reset(1);
        EXPECT_EQ(ioResult(), 5);
        f.resetReadOnly(1);
        EXPECT_EQ(ioResult(), 5);
        f.rewrite(1);
        EXPECT_EQ(ioResult(), 5);
        EXPECT_FALSE(f.isOpen());
        TextFile t(dir.file(name));
        t.reset();
        EXPECT_EQ(ioResult(), 5);
        t.rewrite();
        EXPECT_EQ(ioResult(), 5);
        t.append();
        EXPECT_EQ(ioResult(), 5);
        EXPECT_FALSE(t.isOpen());
    }
    close(sock);
    TextFile null("/dev/null");
    null.rewrite();
    null.writeLine("weg");
    null.close();
    EXPECT_EQ(ioResult(), 0);
    DosFile device("/dev/null");
    device.resetReadOnly(1);
    EXPECT_EQ(ioResult(), 5);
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
    f.rewrite(1);
    f.close();
    EXPECT_TRUE(dir.exists("Neu.TXT"));
}

TEST_F(FilesTest, BlockReadCountsWholeRecords) {
    dir.write("B.DAT", "1234567");
    DosFile f(dir.file("B.DAT"));
    f.reset(3);
    char buf[9];
    uint32_t got = 0;
    EXPECT_EQ(f.blockRead(buf, 3, &got), 2u);
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(ioResult(), 0);
    f.seek(0);
    f.blockRead(buf, 3);  // without a count: short is an error
    EXPECT_EQ(ioResult(), 100);
}

TEST_F(FilesTest, TextFileLinesWithCrLfOrLf) {
    dir.write("T.TXT", "eins\r\nzwei\ndrei\r\n" + std::string(300, 'x') + "\r\nletzte");
    TextFile t(dir.file("T.TXT"));
    t.reset();
    EXPECT_EQ(t.readLine(), "eins");
    EXPECT_EQ(t.readLine(), "zwei");
    EXPECT_EQ(t.readLine(), "drei");
    EXPECT_EQ(t.readLine().size(), 255u);
    EXPECT_FALSE(t.eof());
    EXPECT_EQ(t.readLine(), "letzte");
    EXPECT_TRUE(t.eof());
    t.close();
    TextFile w(dir.file("W.TXT"));
    w.rewrite();
    w.writeLine("a");
    w.write("b");
    w.close();
    EXPECT_EQ(ioResult(), 0);
    EXPECT_EQ(dir.read("W.TXT"), "a\r\nb");
}

TEST_F(FilesTest, CtrlZEndsATextFileForGood) {
    // Also when the text behind the mark is longer than one read of the file.
    dir.write("Z.TXT",
              "eins\r\nzw\x1A"
              "ei\r\n" +
                  std::string(9000, 'x') + "\r\nvier\r\n");
    TextFile t(dir.file("Z.TXT"));
    t.reset();
    EXPECT_EQ(t.readLine(), "eins");
    EXPECT_FALSE(t.eof());
    EXPECT_EQ(t.readLine(), "zw");
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.readLine(), "");
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.readLine(), "");
    EXPECT_EQ(ioResult(), 0);
}

TEST_F(FilesTest, ReadOnlyFileCanBeReadButNotWritten) {
    dir.write("RO.DAT", "abc");
    ASSERT_EQ(chmod(dir.file("RO.DAT").c_str(), 0444), 0);
    if (geteuid() == 0) GTEST_SKIP() << "root may write anything";
    DosFile f(dir.file("RO.DAT"));
    f.reset(1);
    EXPECT_EQ(ioResult(), 0);
    char c;
    f.read(&c);
    EXPECT_EQ(c, 'a');
    f.write("x");
    EXPECT_EQ(ioResult(), 5);
}

TEST_F(FilesTest, TextOnADiskFileIsWrittenWhenTheBufferIsFullOrOnClosing) {
    TextFile f(dir.file("OUT.TXT"));
    f.rewrite();
    f.writeLine("Zeile");
    EXPECT_EQ(dir.read("OUT.TXT"), "");
    f.write(std::string(5000, 'x'));
    EXPECT_EQ(dir.read("OUT.TXT").size(), 5007u);
    f.write("end");
    f.close();
    EXPECT_EQ(ioResult(), 0);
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
    f.reset(8);
    char rec[8];
    for (int i = 0; i < 20000; ++i) {
        f.read(rec);
        ASSERT_EQ(std::string(rec, 8), bytes.substr(static_cast<std::size_t>(i) * 8, 8)) << i;
    }
    f.read(rec);  // the partial record is not one
    EXPECT_EQ(ioResult(), 100);
    EXPECT_EQ(f.filePos(), 20000);

    // A record written over one that was read ahead is read back as written.
    f.seek(3);
    f.read(rec);
    f.read(rec);
    f.seek(5);
    f.write("NEWREC05");
    f.seek(4);
    f.read(rec);
    f.read(rec);
    EXPECT_EQ(std::string(rec, 8), "NEWREC05");

    // Cut behind record 6: reading on ends there.
    f.seek(7);
    f.truncate();
    f.seek(5);
    f.read(rec);
    f.read(rec);
    f.read(rec);
    EXPECT_EQ(ioResult(), 100);
    EXPECT_EQ(f.fileSize(), 7);

    // Another writer appends: the records after the old end are read.
    f.seek(6);
    f.read(rec);
    {
        DosFile g(dir.file("IDX.DAT"));
        g.reset(8);
        g.seek(7);
        g.write("APPENDED");
        g.close();
    }
    f.read(rec);
    EXPECT_EQ(ioResult(), 0);
    EXPECT_EQ(std::string(rec, 8), "APPENDED");
    f.close();
}
