// The example fax batch in data/: how it reads BitFax's command line, what
// it refuses, how ZETT_FAX chooses the way (efax, a HylaFAX server, a
// mail-to-fax service), what each way's program gets, and the journal line
// each attempt leaves. The programs it runs are recording stand-ins on a
// PATH of the test's own; the whole-program test runs the real zettutil and
// a real mail system.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testenv.h"

namespace {

// The umlaut and the sharp s are single bytes of code page 437. The literal is split before the e,
// which would otherwise count as a further digit of the hex escape \xe1.
const std::string kFaxFile =
    "Sehr geehrter Herr M\x81ller,\r\nGr\x81\xe1"
    "e\r\n";

// A fax command that records its arguments and the first bytes of each page.
const std::string kFakeFax =
    "printf '%s\\n' \"$@\" > FAXARGS.TXT\n"
    "shift 2\n"
    "for page do efix -i tiffg3 -o pbm \"$page\" | head -c 2 >> PAGES.TXT; done\n";
// zettutil render as the batch calls it: the "PDF" is a mark and the file.
const std::string kFakeZettutil =
    "printf '%s\\n' \"$0\" \"$@\" > ZETTUTIL.TXT\n"
    "[ \"$1 $2 $3 $4 $5\" = 'render --from escp --to pdf' ] || exit 2\n"
    "printf '%%PDF-fake\\n'; cat \"$6\"\n";
// sendfax: its arguments, the PDF it got, and the answer of a HylaFAX server.
const std::string kFakeSendfax =
    "printf '%s\\n' \"$@\" > SENDFAX.TXT\n"
    "for last do :; done; cat \"$last\" > SENDFAX.PDF\n"
    "echo 'request id is 7 (group id 7) for host faxhost (1 file)'\n";
// sendmail: its arguments and the mail.
const std::string kFakeSendmail =
    "printf '%s\\n' \"$@\" > SENDMAIL.TXT\n"
    "cat > MAIL.TXT\n";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Split(const std::string& line, char sep) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, sep)) fields.push_back(field);
    // getline gives nothing after a trailing separator: a line of two fields and a closing tab
    // would yield two. This adds the empty third, so that an empty last field still counts.
    if (!line.empty() && line.back() == sep) fields.push_back("");
    return fields;
}

// Gathers six bits per character and puts out a byte once eight are there. For TWFu the unused
// bits run 6, 12 (M, 4 left), 10 (a, 2 left), 8 (n, 0 left), giving Man. Bits left over at the end
// are dropped.
std::string Base64Decoded(const std::string& text) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        std::size_t v = alphabet.find(c);
        if (v == std::string::npos) continue;  // line ends, padding
        // bits is never cleared: old bits leave at the top of the unsigned value, and the mask
        // below picks the eight that are wanted.
        bits = (bits << 6) | static_cast<unsigned>(v);
        if ((count += 6) >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

class BitfaxBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("MEIER.$$$", kFaxFile);
        dir.write(".efaxrc", "DEV=null\n");  // a character device: a modem is there
        // bin becomes the batch's whole PATH and tmp its TMPDIR. tmp is kept apart from the other
        // files so that tmpIsEmpty can tell whether the batch cleaned up.
        mkdir(dir.file("bin").c_str(), 0755);
        mkdir(dir.file("tmp").c_str(), 0755);
    }
    // Puts a program into the batch's PATH: a script, or a link to a real one.
    void tool(const std::string& name, const std::string& script, const std::string& folder = "bin") {
        // An existing folder is accepted, so calling this again for the same name swaps the
        // program, as the tests of refused faxes do.
        std::filesystem::create_directories(dir.file(folder));
        dir.write(folder + "/" + name, "#!/bin/sh\n" + script);
        chmod(dir.file(folder + "/" + name).c_str(), 0755);
    }
    // Linking single commands, instead of adding /usr/bin to PATH, keeps an installed sendfax or
    // efix from being found there by the batch.
    void realTool(const std::string& name) {
        std::string target = "/usr/bin/" + name;
        if (access(target.c_str(), X_OK) != 0) target = "/bin/" + name;
        // symlink fails on an existing name, so a tool can be linked only once per test. The
        // assertion leaves only this helper; the test itself goes on.
        ASSERT_EQ(symlink(target.c_str(), dir.file("bin/" + name).c_str()), 0) << name;
    }
    // Holds no fax, rendering or mail program, which lets SaysWhatIsMissing start from here and
    // add them one at a time.
    void basicTools() {
        for (const char* t : {"tr", "sed", "tail", "mktemp", "rm", "head", "date", "tee", "base64", "cat"})
            realTool(t);
    }
    // Every way's programs as stand-ins.
    void allTools() {
        // efix and iconv do no conversion in this set. The test that looks at real fax pages links
        // the installed ones instead.
        basicTools();
        tool("efix", "exit 0\n");
        tool("iconv", "cat\n");
        tool("fax", kFakeFax);
        tool("zettutil", kFakeZettutil);
        tool("sendfax", kFakeSendfax);
        tool("sendmail", kFakeSendmail);
    }
    // Runs the batch in the folder with PATH = bin and only the settings
    // given; returns its exit code.
    int run(const std::string& args, const std::string& settings = "",
            const std::string& batch = ZETT_DATA_DIR "/BITFAX.BAT") {
        // The three variables are removed first, so values from the caller's environment cannot
        // choose the way or the sender; settings may then set them again. args and settings are
        // pasted in unchanged, so each case brings its own shell quotes. env, timeout and sh need
        // full paths because PATH holds only bin, and a batch that hangs is ended after 60
        // seconds.
        std::string cmd = "cd '" + dir.path() + "' && exec /usr/bin/env -u ZETT_FAX -u ZETT_FAX_FROM -u EMAIL HOME='" +
                          dir.path() + "' PATH='" + dir.file("bin") + "' TMPDIR='" + dir.file("tmp") + "' " +
                          settings + " /usr/bin/timeout 60 /bin/sh '" + batch + "' " + args + " </dev/null 2>ERR.TXT";
        int status = std::system(cmd.c_str());
        // system returns a wait status, not an exit code. A run ended by a signal becomes -1,
        // which matches no expected code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string err() const { return dir.read("ERR.TXT"); }
    // The journal's last line as its fields.
    std::vector<std::string> lastEntry() const {
        // Of the five fields the tests read 1, the number as dialled, 2, the fax file's name, 3,
        // the way, and 4, the result. Without a journal the vector is empty, so callers check the
        // size first or use at(), which throws.
        std::vector<std::string> lines = Lines(dir.read("FAXJOURNAL.TXT"));
        return lines.empty() ? std::vector<std::string>() : Split(lines.back(), '\t');
    }
    bool tmpIsEmpty() const { return std::filesystem::is_empty(dir.file("tmp")); }
    TempProgramDir dir;
};

TEST_F(BitfaxBatchTest, RefusesWhatCannotBeSent) {
    // Every program is in place, so a refusal can only stem from the arguments or the settings.
    allTools();
    // The single quotes in these cases are meant for the shell that run starts. Without them that
    // shell would expand $$ and $(reboot) itself, and the batch would never see the text under
    // test.
    struct Case {
        const char* settings;
        const char* args;
        const char* says;
    } cases[] = {
        {"", "-P0123", "no fax file given"},
        {"", "'-FNOSUCH.$$$' -P0123", "cannot read the fax file"},
        {"", "'-FMEIER.$$$'", "invalid fax number"},
        {"", "'-FMEIER.$$$' '-P0123;' reboot", "invalid fax number"},
        {"", "'-FMEIER.$$$' '-P$(reboot)'", "invalid fax number"},
        {"", "'-FMEIER.$$$' '-P(/)-'", "invalid fax number"},
        {"", "'-FMEIER.$$$' '-P*#,'", "invalid fax number"},
        {"ZETT_FAX=modem", "'-FMEIER.$$$' -P0123", "unknown setting ZETT_FAX=modem"},
        {"ZETT_FAX=hylafax:", "'-FMEIER.$$$' -P0123", "no host name after hylafax:"},
        {"ZETT_FAX=hylafax:-q", "'-FMEIER.$$$' -P0123", "no host name after hylafax:"},
        {"'ZETT_FAX=hylafax:a;b'", "'-FMEIER.$$$' -P0123", "no host name after hylafax:"},
        {"ZETT_FAX=mail:fax@example.net", "'-FMEIER.$$$' -P0123", "the address needs %n for the number"},
        {"ZETT_FAX=mail:%n", "'-FMEIER.$$$' -P0123", "gives no mail address: 0123"},
        {"'ZETT_FAX=mail:%n@x.net,boss@y.net'", "'-FMEIER.$$$' -P0123", "gives no mail address"},
        {"'ZETT_FAX=mail:%n@x.net' ", "'-FMEIER.$$$' -P0221,4711", "invalid fax number for mail (dialling pause ,)"},
        {"'ZETT_FAX=mail:%n@x.net' 'ZETT_FAX_FROM=a@b.net\nBcc: c@d.net'", "'-FMEIER.$$$' -P0123",
         "is no mail address"},
    };
    // Compared with the journal's length after each run: exactly one line more, neither
    // overwritten nor doubled.
    std::size_t attempts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " " + c.args);
        EXPECT_EQ(run(c.args, c.settings), 2);
        EXPECT_NE(err().find(c.says), std::string::npos) << err();
        EXPECT_FALSE(dir.exists("FAXARGS.TXT") || dir.exists("SENDFAX.TXT") || dir.exists("SENDMAIL.TXT"));
        // Every attempt leaves its one line.
        std::vector<std::string> entry = lastEntry();
        EXPECT_EQ(Lines(dir.read("FAXJOURNAL.TXT")).size(), ++attempts);
        ASSERT_EQ(entry.size(), 5u) << dir.read("FAXJOURNAL.TXT");
        // rfind with position 0 can match only at the start, so this is a test for a prefix.
        EXPECT_EQ(entry[4].rfind("failed: ", 0), 0u) << entry[4];
        EXPECT_NE(entry[4].find(c.says), std::string::npos) << entry[4];
    }
    EXPECT_TRUE(tmpIsEmpty());
}

TEST_F(BitfaxBatchTest, SaysWhatIsMissing) {
    // The order of the steps matters: each run must stop at the next gap, and a program added too
    // early would hide the message that is due before it.
    basicTools();
    // A modem without efax's programs.
    EXPECT_EQ(run("'-FMEIER.$$$' -P0123"), 3);
    EXPECT_NE(err().find("install the efax package"), std::string::npos) << err();

    tool("efix", "exit 0\n");
    tool("iconv", "cat\n");
    tool("fax", kFakeFax);
    // Replaces the device of SetUp by one that does not exist. Because ZETT_FAX names efax here,
    // the message is about the modem; without the setting the batch lists all the ways, as the
    // next test shows.
    dir.write(".efaxrc", "DEV=ttyNOSUCH\n");
    EXPECT_EQ(run("'-FMEIER.$$$' -P0123", "ZETT_FAX=efax"), 3);
    EXPECT_NE(err().find("no fax modem configured: /dev/ttyNOSUCH"), std::string::npos) << err();
    EXPECT_FALSE(dir.exists("FAXARGS.TXT"));

    EXPECT_EQ(run("'-FMEIER.$$$' -P0123", "ZETT_FAX=hylafax:faxhost"), 3);
    EXPECT_NE(err().find("install the hylafax-client package (apt install hylafax-client)"), std::string::npos)
        << err();
    tool("sendfax", kFakeSendfax);
    // The batch of the source tree has no zettutil beside it.
    EXPECT_EQ(run("'-FMEIER.$$$' -P0123", "ZETT_FAX=hylafax:faxhost"), 3);
    EXPECT_NE(err().find("zettutil is missing: it makes the fax page"), std::string::npos) << err();
    // sendfax is installed by now, yet it must not be called when the page cannot be made.
    EXPECT_FALSE(dir.exists("SENDFAX.TXT"));
    EXPECT_EQ(lastEntry().at(4), "failed: zettutil is missing: it makes the fax page (beside BITFAX.BAT or on PATH)");

    // Limiting PATH to bin does not hide a program that is called by its full path, so this case
    // runs only where neither of the two files exists.
    if (access("/usr/sbin/sendmail", X_OK) != 0 && access("/usr/lib/sendmail", X_OK) != 0) {
        EXPECT_EQ(run("'-FMEIER.$$$' -P0123", "'ZETT_FAX=mail:%n@fax.example.net'"), 3);
        EXPECT_NE(err().find("sendmail is missing: please set up a mail system"), std::string::npos) << err();
    }
}

// No ZETT_FAX and no modem: one German line and one English one, the exit
// code for "not configured", the journal's line.
TEST_F(BitfaxBatchTest, WithoutASettingAndAModemItSaysWhatToSet) {
    allTools();
    dir.write(".efaxrc", "DEV=ttyNOSUCH\n");
    // The shell turns the number into four words, -P0221, /, 47 and 11; the journal must still
    // show the single number 02214711.
    EXPECT_EQ(run("'-FMEIER.$$$' -P0221 / 47 11"), 3);
    EXPECT_EQ(err(),
              "BITFAX: kein Faxweg eingerichtet: ZETT_FAX=hylafax:RECHNER oder ZETT_FAX=mail:%n@GATEWAY setzen, oder "
              "ein Faxmodem (DEV= in ~/.efaxrc, /dev/ttyNOSUCH fehlt)\n"
              "BITFAX: no way to fax is set up: set ZETT_FAX=hylafax:HOST or ZETT_FAX=mail:%n@GATEWAY, or a fax modem "
              "(DEV= in ~/.efaxrc, /dev/ttyNOSUCH is missing)\n");
    std::vector<std::string> entry = lastEntry();
    ASSERT_EQ(entry.size(), 5u);
    EXPECT_EQ(entry[1], "02214711");
    EXPECT_EQ(entry[2], "MEIER.$$$");
    // No way was chosen, so the journal names none instead of leaving the field empty.
    EXPECT_EQ(entry[3], "none");
    EXPECT_EQ(entry[4].rfind("failed: no way to fax is set up", 0), 0u) << entry[4];
    EXPECT_FALSE(dir.exists("FAXARGS.TXT") || dir.exists("SENDFAX.TXT") || dir.exists("SENDMAIL.TXT"));
}

// Every way dials the same characters: blanks and ( ) / - . go.
TEST_F(BitfaxBatchTest, EveryWayGetsTheSameDiallingCharacters) {
    allTools();
    // args is the number as command-line words, dialled what has to arrive. From -P+49 (221) and
    // 47-11 the blank, the brackets and the hyphen go while the plus sign stays: +492214711. The
    // signs * and # stay too.
    struct Case {
        const char* args;
        const char* dialled;
    } numbers[] = {
        {"-P0221 / 47 11", "02214711"},
        {"'-P+49 (221)' 47-11", "+492214711"},
        {"-P0221.47.11", "02214711"},
        {"'-P*31#0221'", "*31#0221"},
    };
    for (const Case& n : numbers) {
        SCOPED_TRACE(n.args);
        const std::string args = std::string("'-FMEIER.$$$' ") + n.args;
        ASSERT_EQ(run(args, "ZETT_FAX=efax"), 0) << err();
        // The fax command gets the word send first, so the number is element 1.
        EXPECT_EQ(Lines(dir.read("FAXARGS.TXT")).at(1), n.dialled);
        EXPECT_EQ(lastEntry().at(1), n.dialled);
        ASSERT_EQ(run(args, "ZETT_FAX=hylafax"), 0) << err();
        // Without a host there is no -h, and the number comes third, right after -n and -d. With
        // hylafax:faxhost it moves to fifth place.
        EXPECT_EQ(dir.read("SENDFAX.TXT").substr(0, 6), "-n\n-d\n");
        EXPECT_EQ(Lines(dir.read("SENDFAX.TXT")).at(2), n.dialled);
        EXPECT_EQ(lastEntry().at(1), n.dialled);
        ASSERT_EQ(run(args, "'ZETT_FAX=mail:fax-%n@gw.example.net'"), 0) << err();
        // Appended piece by piece: GCC 12 misreads a literal joined to a
        // temporary (-Wrestrict).
        std::string mail = "\n";
        // The newline already in mail lets the search for a header at the start of a line succeed
        // on the very first line as well; with no sender, To stands there.
        mail += dir.read("MAIL.TXT");
        std::string to = "\nTo: fax-";
        to += n.dialled;
        to += "@gw.example.net\n";
        EXPECT_NE(mail.find(to), std::string::npos) << mail;
        EXPECT_EQ(lastEntry().at(1), n.dialled);
        EXPECT_EQ(lastEntry().at(3), "mail:fax-" + std::string(n.dialled) + "@gw.example.net");
    }
    // A dialling pause is for modems and fax servers.
    ASSERT_EQ(run("'-FMEIER.$$$' -P0,0221", "ZETT_FAX=hylafax"), 0) << err();
    // The comma reaches sendfax unchanged, whereas the mail way refuses such a number with exit
    // code 2.
    EXPECT_EQ(Lines(dir.read("SENDFAX.TXT")).at(2), "0,0221");
    EXPECT_TRUE(tmpIsEmpty());
}

TEST_F(BitfaxBatchTest, TheFaxServerGetsHostNumberAndTheLettersPdf) {
    allTools();
    ASSERT_EQ(run("'-FMEIER.$$$' -P0221 / 47 11", "ZETT_FAX=hylafax:faxhost"), 0) << err();
    std::vector<std::string> args = Lines(dir.read("SENDFAX.TXT"));
    ASSERT_EQ(args.size(), 6u) << dir.read("SENDFAX.TXT");
    EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 5),
              (std::vector<std::string>{"-h", "faxhost", "-n", "-d", "02214711"}));
    EXPECT_EQ(std::filesystem::path(args[5]).filename(), "MEIER.pdf");
    // Only the beginning is compared, because the rest of the temporary folder's name is not
    // fixed.
    EXPECT_EQ(args[5].rfind(dir.file("tmp/bitfax."), 0), 0u) << args[5];
    EXPECT_EQ(dir.read("SENDFAX.PDF"), "%PDF-fake\n" + kFaxFile);
    EXPECT_EQ(Lines(dir.read("ZETTUTIL.TXT")).back(), "./MEIER.$$$");
    std::vector<std::string> entry = lastEntry();
    ASSERT_EQ(entry.size(), 5u);
    EXPECT_EQ(entry[1] + "|" + entry[2] + "|" + entry[3] + "|" + entry[4],
              "02214711|MEIER.$$$|hylafax:faxhost|queued, job 7");
    EXPECT_NE(err().find("fax to 02214711 queued, job 7"), std::string::npos) << err();
    EXPECT_TRUE(tmpIsEmpty()) << "the PDF's folder is removed";

    // The server refuses: not sent, with sendfax's words.
    tool("sendfax", "echo 'sendfax: Can not reach server faxhost' >&2; exit 1\n");
    // The code 1 of sendfax and its error text go into the message, while the batch itself ends
    // with 5, its code for a fax that was not sent.
    EXPECT_EQ(run("'-FMEIER.$$$' -P0221", "ZETT_FAX=hylafax:faxhost"), 5);
    EXPECT_NE(err().find("fax to 0221 not sent (sendfax 1: sendfax: Can not reach server faxhost)"),
              std::string::npos)
        << err();
    EXPECT_EQ(lastEntry().at(4), "failed: fax to 0221 not sent (sendfax 1: sendfax: Can not reach server faxhost)");
    EXPECT_TRUE(tmpIsEmpty());
}

TEST_F(BitfaxBatchTest, TheMailGoesToTheNumbersAddressWithThePdfAttached) {
    allTools();
    ASSERT_EQ(run("'-FMEIER.$$$' -P0221 / 47 11",
                  "'ZETT_FAX=mail:%n@fax.example.net' ZETT_FAX_FROM=buero@example.org EMAIL=other@example.org"),
              0)
        << err();
    // With -t the recipient is taken from the To header, -oi keeps a line holding a single dot
    // from ending the mail, and -f names the sender. ZETT_FAX_FROM wins here although EMAIL is set
    // too.
    EXPECT_EQ(dir.read("SENDMAIL.TXT"), "-t\n-oi\n-f\nbuero@example.org\n");
    const std::string mail = dir.read("MAIL.TXT");
    // The first empty line ends the headers. Searching only before it keeps a text in the body
    // from passing as a header.
    const std::size_t headEnd = mail.find("\n\n");
    ASSERT_NE(headEnd, std::string::npos) << mail;
    // Appended: GCC 12 misreads a literal joined to a temporary (-Wrestrict).
    std::string head = "\n";
    // The extra character is the newline that closes the last header. With the one put in front,
    // each header can be looked for with a newline on both sides.
    head += mail.substr(0, headEnd + 1);
    for (const char* h : {"\nFrom: buero@example.org\n", "\nTo: 02214711@fax.example.net\n", "\nSubject: Fax an 02214711\n",
                          "\nMIME-Version: 1.0\n", "\nDate: "})
        EXPECT_NE(head.find(h), std::string::npos) << h << " in\n" << head;
    EXPECT_NE(mail.find("Fax from Zettelfix to 02214711, fax file MEIER.$$$.\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Fax von Zettelfix an 02214711, Faxdatei MEIER.$$$.\n"), std::string::npos) << mail;
    const std::string attached = "Content-Disposition: attachment; filename=\"MEIER.pdf\"\n\n";
    const std::size_t at = mail.find(attached);
    ASSERT_NE(at, std::string::npos) << mail;
    // The encoded data ends at the next boundary line, which starts with two hyphens. A hyphen is
    // no Base64 character, so the search cannot stop inside the data.
    const std::size_t end = mail.find("\n--", at + attached.size());
    ASSERT_NE(end, std::string::npos) << mail;
    EXPECT_EQ(Base64Decoded(mail.substr(at + attached.size(), end - at - attached.size())), "%PDF-fake\n" + kFaxFile);
    EXPECT_NE(mail.find("Content-Type: application/pdf; name=\"MEIER.pdf\"\nContent-Transfer-Encoding: base64\n"),
              std::string::npos);
    std::vector<std::string> entry = lastEntry();
    ASSERT_EQ(entry.size(), 5u);
    EXPECT_EQ(entry[1] + "|" + entry[2] + "|" + entry[3] + "|" + entry[4],
              "02214711|MEIER.$$$|mail:02214711@fax.example.net|sent");
    EXPECT_TRUE(tmpIsEmpty());

    // The sender: EMAIL without ZETT_FAX_FROM; else the mail system's own.
    ASSERT_EQ(run("'-FMEIER.$$$' -P0221", "'ZETT_FAX=mail:%n@fax.example.net' EMAIL=me@example.org"), 0) << err();
    EXPECT_EQ(dir.read("SENDMAIL.TXT"), "-t\n-oi\n-f\nme@example.org\n");
    EXPECT_EQ(dir.read("MAIL.TXT").rfind("From: me@example.org\nTo: 0221@fax.example.net\n", 0), 0u);
    ASSERT_EQ(run("'-FMEIER.$$$' -P0221", "'ZETT_FAX=mail:%n@fax.example.net'"), 0) << err();
    // With no sender known, both -f and the From header are left out, which makes To the first
    // line of the mail.
    EXPECT_EQ(dir.read("SENDMAIL.TXT"), "-t\n-oi\n");
    EXPECT_EQ(dir.read("MAIL.TXT").rfind("To: 0221@fax.example.net\n", 0), 0u);

    // The mail system refuses: not sent, with its words.
    tool("sendmail",
         "cat >/dev/null; echo 'sendmail: cannot connect to 127.0.0.1, port 25: Connection refused' >&2; exit 69\n");
    // The 69 of sendmail appears only in the message; the batch's own code is 5 again, as for a
    // sendfax that fails.
    EXPECT_EQ(run("'-FMEIER.$$$' -P0221", "'ZETT_FAX=mail:%n@fax.example.net'"), 5);
    const std::string why = "fax to 0221 not sent (sendmail 69: sendmail: cannot connect to 127.0.0.1, port 25: "
                            "Connection refused)";
    EXPECT_NE(err().find(why), std::string::npos) << err();
    EXPECT_EQ(lastEntry().at(4), "failed: " + why);
    EXPECT_TRUE(tmpIsEmpty());
}

// The letter's text and the fax file's name are data to every way: nothing
// of them runs, and the journal keeps one line per attempt.
TEST_F(BitfaxBatchTest, NothingFromTheLetterRunsAsCode) {
    allTools();
    // Holds both forms of command substitution and a quote followed by a semicolon. A shell that
    // evaluated the text would create PWNED1, PWNED2 or PWNED3, which the end of the test looks
    // for.
    const std::string letter = "$(touch PWNED1) `touch PWNED2` \"; touch PWNED3\r\n";
    dir.write("MEIER.$$$", letter);
    // Puts the same question to the file name, with a line end added that could split the
    // journal's entry in two.
    const std::string odd = "$(touch PWNED4);\nx.$$$";
    dir.write(odd, letter);
    dir.write("-x.$$$", letter);
    for (const char* settings : {"ZETT_FAX=hylafax", "'ZETT_FAX=mail:%n@fax.example.net'"}) {
        SCOPED_TRACE(settings);
        ASSERT_EQ(run("'-FMEIER.$$$' -P0221", settings), 0) << err();
        EXPECT_EQ(run("'-F$(touch PWNED4);\nx.$$$' -P0221", settings), 0) << err();
        // 19 is the position of the first tab, right behind the first field. The name keeps all
        // its characters except the line end, so the entry stays on one line.
        EXPECT_EQ(Lines(dir.read("FAXJOURNAL.TXT")).back().find("\t0221\t$(touch PWNED4);x.$$$\t"), 19u)
            << "the name's line end is not the journal's";
        EXPECT_EQ(run("'-F-x.$$$' -P0221", settings), 0) << err();
        // The ./ in front keeps a name that begins with a hyphen from being taken for an option.
        EXPECT_EQ(Lines(dir.read("ZETTUTIL.TXT")).back(), "./-x.$$$");
    }
    // The mail way comes last in the loop and -x.$$$ is its last file, so MAIL.TXT holds that run.
    EXPECT_NE(dir.read("MAIL.TXT").find("fax file -x.$$$.\n"), std::string::npos);
    for (const char* f : {"PWNED1", "PWNED2", "PWNED3", "PWNED4"}) EXPECT_FALSE(dir.exists(f)) << f;
    // Two ways with three files each make six lines.
    EXPECT_EQ(Lines(dir.read("FAXJOURNAL.TXT")).size(), 6u);
}

// zettutil beside the batch (the build's program folder), in ../../bin from
// an installed share/zett, else on PATH.
TEST_F(BitfaxBatchTest, FindsZettutilBesideItselfThenInstalledThenOnPath) {
    allTools();
    // The second folder gets only the batch. Its zettutil goes to usr/bin, which is ../../bin seen
    // from usr/share/zett.
    for (const char* folder : {"program", "usr/share/zett"}) {
        std::filesystem::create_directories(dir.file(folder));
        std::filesystem::copy_file(ZETT_DATA_DIR "/BITFAX.BAT", dir.file(std::string(folder) + "/BITFAX.BAT"));
    }
    // allTools has already put a zettutil into bin, so from here on all three places have one and
    // the order of the search decides.
    tool("zettutil", kFakeZettutil, "program");
    tool("zettutil", kFakeZettutil, "usr/bin");
    std::filesystem::copy_file(ZETT_DATA_DIR "/BITFAX.BAT", dir.file("BITFAX.BAT"));
    struct Case {
        std::string batch, used;
    } cases[] = {
        {dir.file("program/BITFAX.BAT"), dir.file("program/zettutil")},
        {dir.file("usr/share/zett/BITFAX.BAT"), dir.file("usr/share/zett/../../bin/zettutil")},
        {"BITFAX.BAT", dir.file("bin/zettutil")},  // a copy in the fax directory, run by its bare name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batch);
        ASSERT_EQ(run("'-FMEIER.$$$' -P0221", "ZETT_FAX=hylafax", c.batch), 0) << err();
        EXPECT_EQ(Lines(dir.read("ZETTUTIL.TXT")).at(0), c.used);
    }
}

TEST_F(BitfaxBatchTest, SendsTheFileAsFaxPagesToTheWholeNumber) {
    // This looks along the test's own PATH, not the batch's bin: the page check needs an efix that
    // really converts.
    if (std::system("command -v efix >/dev/null 2>&1") != 0) GTEST_SKIP() << "efix (package efax) is not installed";
    basicTools();
    realTool("efix");
    realTool("iconv");
    tool("fax", kFakeFax);
    // Blanks inside the number reach the batch as further words.
    ASSERT_EQ(run("'-FMEIER.$$$' '-P0123' '45-6'"), 0) << err();
    std::string args = dir.read("FAXARGS.TXT");
    // The 13 characters are send and its newline (5) and the joined number 0123456 with its
    // newline (8).
    EXPECT_EQ(args.substr(0, 13), "send\n0123456\n") << args;
    EXPECT_NE(args.find("/fax.001\n"), std::string::npos) << args;
    EXPECT_EQ(dir.read("PAGES.TXT"), "P4");  // one G3 page that efix reads back as a bitmap
    // No ZETT_FAX is given: the device null named in .efaxrc exists, so the batch chooses the
    // modem by itself.
    EXPECT_EQ(lastEntry().at(3) + "|" + lastEntry().at(4), "efax|sent");
    EXPECT_TRUE(tmpIsEmpty());

    tool("fax", "exit 2\n");
    EXPECT_EQ(run("'-FMEIER.$$$' -P0123"), 5);
    EXPECT_NE(err().find("fax to 0123 not sent (fax send: 2)"), std::string::npos) << err();
    EXPECT_EQ(lastEntry().at(4), "failed: fax to 0123 not sent (fax send: 2)");
    EXPECT_TRUE(tmpIsEmpty());
}

}  // namespace
