/*
 * Turns zettutil's command line into one call: RunZettUtil looks the first word up in kTools and
 * hands the remaining words, with the streams bundled in an Io, to that entry's function. list,
 * check and export run inside WithCardFile, which opens the card file and turns read and output
 * errors into exit code 2. print, fax and compact share only its first step, OpenFolder, which
 * parses the words and settles the folder; the other commands pass their words on unparsed.
 * Parsing functions report by string, empty meaning success, and OpenFolder reports by number, -1
 * meaning go on.
 */
#include "app/zettutil.h"

#include <iostream>

#include "app/zettprint.h"
#include "app/zettutilfaxlog.h"
#include "app/zettutillogo.h"
#include "app/zettutilimport.h"
#include "app/zettutilrender.h"
#include "cardfile/cardcheck.h"
#include "cardfile/cardcompact.h"
#include "cardfile/cardexport.h"
#include "app/commandline.h"
#include "app/version.h"
#include "cardfile/cardreader.h"
#include "platform/drives.h"
#include "platform/folderlock.h"
#include "platform/programfile.h"
#include "runtime/ioerrortext.h"
#include "runtime/programdir.h"
#include "util/valinteger.h"

namespace {

const char* const kHelpHead =
    "Usage: zettutil COMMAND [DIR] [OPTIONS]\n"
    "\n"
    "Reads the card file (ZETT.KE3 and its index ZETT.KI3) of a Zettelfix program\n"
    "folder. DIR is the program folder; without it, the one zett uses: the folder\n"
    "named by ZETT_DIR, else zettutil's own folder when a ZETT.MSG is there, else\n"
    "$XDG_DATA_HOME/zett/ (~/.local/share/zett/). Only import and compact write\n"
    "into it.\n"
    "All output is UTF-8, except the bytes of print and fax.\n"
    "\n"
    "Commands:\n";

// The first two lines continue the list that WriteHelp prints from kTools, so their text is lined
// up by hand with kHelpColumn; move both together.
const char* const kHelpTail =
    "  --help                           this text\n"
    "  --version                        the version\n"
    "\n"
    "print and fax write raw code page 437 bytes: redirect them to a file or a\n"
    "printer, e.g. zettutil print 3 > /dev/usb/lp0, or render them for any printer:\n"
    "zettutil print 3 | zettutil render | lp\n"
    "\n"
    "Exit codes: 0 done, 1 check found problems, import found faulty cards or\n"
    "compact a damaged card file, 2 usage error, unreadable folder, a card file\n"
    "that cannot be written, the card file in use, or an input too large for its\n"
    "purpose.\n";

// Where a command reads and writes.
struct Io {
    // Read by import alone. The streams are references, so an Io must not outlive the call it was
    // built for.
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    // A descriptor and not a stream: these bytes bypass out, so flushing or testing out says
    // nothing about them.
    int rawOut;  // print and fax: the raw bytes
};

// The options a command of the card file takes besides [DIR].
struct Accepts {
    // Also changes how plain words are collected: they go to Command::words, because a folder and
    // a number cannot be told apart until all words are counted.
    bool letter = false;  // [DIR] N: a letter of the list (print, fax)
    bool format = false;  // --format json|csv (export)
    bool logo = false;    // --logo FILE [--scale P] (print)
};

// Filled in two stages: Parse sets the words, the folder as typed, the format and the letter and
// logo fields of output; RunLetterOutput then adds output's folders and the fax flag. The have...
// flags tell a given value from a default.
struct Command {
    std::string name, folder;
    bool haveFolder = false;
    // The initial value is never used for an export: Parse refuses the command while haveFormat is
    // false.
    ExportFormat format = ExportFormat::Json;
    bool haveFormat = false;
    std::vector<std::string> words;  // print and fax: [DIR] N
    LetterOutputRequest output;
    // output.scale starts at 70, so its value alone cannot show whether --scale was given.
    bool haveScale = false;
};

// For mistakes in the words themselves, hence the pointer to --help. Returns the exit code so that
// a caller can report and leave in one statement.
int UsageError(std::ostream& err, const std::string& message) {
    err << "zettutil: " << message << " (see zettutil --help)\n";
    return 2;
}

// Matches exactly, so "JSON" is refused. On false cmd is untouched; when the option is repeated
// the last value stands.
bool ParseFormat(const std::string& value, Command& cmd) {
    if (value == "json") cmd.format = ExportFormat::Json;
    else if (value == "csv") cmd.format = ExportFormat::Csv;
    else return false;
    cmd.haveFormat = true;
    return true;
}

// print and fax: [DIR] N, N a letter number of the list.
std::string ParseLetterWords(Command& cmd) {
    // Tested only after all words are read, so the order of the options is free: "3 --scale 50
    // --logo a.pcx" passes, "3 --scale 50" does not.
    if (cmd.haveScale && !cmd.output.withLogo) return "--scale belongs to --logo";
    if (cmd.words.empty()) return cmd.name + " needs the number of a letter (as list shows it)";
    if (cmd.words.size() > 2) return "more than a folder and a letter number given";
    // The number is the last word in both forms: "3" alone, or "dir 3".
    const std::string& n = cmd.words.back();
    int16_t number = 0;
    // The digit test comes first so that signs and any other notation are refused whatever
    // ValInteger accepts; the last test refuses 0. The int16_t target keeps positions at 32767 or
    // below. Whether the list is that long is checked later, by ReadLetter, once the card file is
    // open.
    if (n.find_first_not_of("0123456789") != std::string::npos || !ValInteger(n, number) || number < 1)
        return "'" + n + "' is no letter number (1, 2, ... as list shows them)";
    cmd.output.position = number;
    // With one word haveFolder stays false, and FolderPath picks the default folder.
    if (cmd.words.size() == 2) {
        cmd.folder = cmd.words.front();
        cmd.haveFolder = true;
    }
    return {};
}

// --logo FILE and --scale P at args[i]; moves i past the value.
std::string ParseLogoOption(const std::vector<std::string>& args, std::size_t& i, Command& cmd) {
    const std::string& a = args[i];
    // The next word is the value whatever it looks like, so a file name may begin with '-'. The
    // reference a still names the option after i has moved.
    if (++i >= args.size()) return a + (a == "--logo" ? " needs a file name" : " needs a per cent value");
    if (a == "--logo") {
        cmd.output.logoFile = args[i];
        cmd.output.withLogo = true;
    } else if (!ValInteger(args[i], cmd.output.scale)) {
        return "--scale needs a whole number, not '" + args[i] + "'";
    } else {
        // Lets ParseLetterWords refuse a scale without a logo.
        cmd.haveScale = true;
    }
    return {};
}

// --format json|csv or --format=json|csv at args[i]; moves i past the value.
std::string ParseFormatOption(const std::vector<std::string>& args, std::size_t& i, Command& cmd) {
    const std::string& a = args[i];
    std::string value;
    if (a == "--format") {
        if (++i >= args.size()) return "--format needs json or csv";
        value = args[i];
    } else {
        // "--format=" is nine characters long: "--format=csv" leaves "csv", and "--format=" leaves
        // an empty value, which ParseFormat refuses.
        value = a.substr(9);
    }
    if (!ParseFormat(value, cmd)) return "unknown format '" + value + "', use json or csv";
    return {};
}

// The words after the command's name; empty when they are fine, else the
// usage error.
std::string Parse(const std::string& name, const std::vector<std::string>& args, const Accepts& accepts, Command& cmd) {
    cmd.name = name;
    // The option parsers get i by reference and leave it on the value; the loop's own step then
    // passes it. With "--format csv dir", i goes from 0 to 1 inside ParseFormatOption and the loop
    // goes on at 2, "dir".
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string problem;
        // Known options are tested before the general '-' case, so that a command which does not
        // take them names the one that does instead of calling them unknown.
        if (a == "--logo" || a == "--scale") {
            if (!accepts.logo) return a + " belongs to print";
            problem = ParseLogoOption(args, i, cmd);
        } else if (a == "--format" || a.rfind("--format=", 0) == 0) {
            if (!accepts.format) return "--format belongs to export";
            problem = ParseFormatOption(args, i, cmd);
        } else if (a.size() > 1 && a[0] == '-') {
            // A single "-" does not get here, because of the length test; it counts as a plain
            // word.
            return "unknown option '" + a + "'";
        } else if (a.empty()) {
            // An empty word, as a quoted unset shell variable gives, is an error and not an absent
            // [DIR]: the command would otherwise work on a folder the user did not name.
            return "the folder name is empty";
        } else if (accepts.letter) {
            cmd.words.push_back(a);
        } else if (cmd.haveFolder) {
            // Catches "export dir csv", where the format was typed as a plain word after the
            // folder.
            if (accepts.format && (a == "json" || a == "csv")) return "a format is given as --format " + a;
            return "more than one folder given";
        } else {
            cmd.folder = a;
            cmd.haveFolder = true;
        }
        if (!problem.empty()) return problem;
    }
    if (accepts.letter) return ParseLetterWords(cmd);
    if (accepts.format && !cmd.haveFormat) {
        // Catches "export csv", where the only word was taken for the folder. With the format
        // given, a folder named csv is accepted as it stands.
        if (cmd.folder == "json" || cmd.folder == "csv")
            return "export needs --format " + cmd.folder + " (a folder of that name is written ./" + cmd.folder + ")";
        return "export needs --format json or --format csv";
    }
    return {};
}

// The folder to read; empty (with the reason in problem) when there is none.
std::string FolderPath(const Command& cmd, std::string& problem) {
    // Without [DIR] the choice and its error text both come from ChooseProgramFolder; problem must
    // be tested before the folder is used.
    if (!cmd.haveFolder) {
        ProgramFolderChoice c = ChooseProgramFolder(platform::executablePath(), false);
        problem = c.problem;
        return c.folder;
    }
    std::string f = cmd.folder;
    // File names are appended directly to the folder, so it has to end in a separator: "cards"
    // becomes "cards/", "cards/" stays.
    if (!f.empty() && f.back() != '/') f += '/';
    return f;
}

// Parses the command's words and finds its folder, which must be readable:
// fills cmd and folder and returns -1, or returns the exit code after one
// line on err.
int OpenFolder(const std::string& name, const std::vector<std::string>& args, const Accepts& accepts, const Io& io,
               Command& cmd, std::string& folder) {
    // The words are checked before the file system is touched, so a usage error is reported even
    // when the folder is bad too.
    if (std::string problem = Parse(name, args, accepts, cmd); !problem.empty()) return UsageError(io.err, problem);
    std::string problem;
    folder = FolderPath(cmd, problem);
    if (!problem.empty()) {
        io.err << "zettutil: " << problem << '\n';
        return 2;
    }
    // A folder whose files cannot be looked at would read as an empty card file.
    if (!platform::readableDirectory(folder)) {
        // Shows the folder as it was typed, without the separator FolderPath added; a chosen
        // folder is shown in full.
        io.err << "zettutil: " << (cmd.haveFolder ? cmd.folder : folder) << " is not a readable folder\n";
        return 2;
    }
    // No exit code is negative, so callers test for code >= 0 to leave.
    return -1;
}

// A command that reads the card file: runs body on it (which returns its
// exit code and a read error), then reports a file that could not be read
// whole or an output that could not be written.
template <typename Body>
int WithCardFile(const std::string& name, const std::vector<std::string>& args, const Accepts& accepts, const Io& io,
                 Body body) {
    Command cmd;
    std::string folder;
    if (int code = OpenFolder(name, args, accepts, io, cmd, folder); code >= 0) return code;
    CardReader reader;
    if (uint16_t r = reader.open(folder)) {
        io.err << "zettutil: the card file in " << folder << " cannot be read (" << IoErrorTextEnglish(r) << ")\n";
        return 2;
    }
    uint16_t readError = 0;
    // The body's code counts only if the two tests below pass: a check that returns 1 still ends
    // in 2 when its output cannot be written.
    const int code = body(cmd, reader, readError);
    // The body may already have written part of its output by now; exit code 2 is what marks it as
    // incomplete.
    if (readError) {
        io.err << "zettutil: ZETT.KE3 in " << folder << " cannot be read whole ("
               << (readError == 100 ? "it shrank while it was read" : IoErrorTextEnglish(readError)) << ")\n";
        return 2;
    }
    // A full disk or a closed pipe must not pass for a complete listing.
    if (!io.out.flush()) {
        io.err << "zettutil: the output cannot be written\n";
        return 2;
    }
    return code;
}

int RunList(const std::vector<std::string>& args, const Io& io) {
    // The empty Accepts allows no options and at most one folder. The body can return a plain 0
    // because a read error travels through readError.
    return WithCardFile("list", args, {}, io, [&](const Command&, CardReader& reader, uint16_t& readError) {
        readError = WriteCardList(reader, io.out, io.err);
        return 0;
    });
}

int RunCheck(const std::vector<std::string>& args, const Io& io) {
    return WithCardFile("check", args, {}, io, [&](const Command&, CardReader& reader, uint16_t& readError) {
        CardCheck check = CheckCardFile(reader);
        // This 0 never reaches the shell: with readError set, WithCardFile returns 2. Problems
        // collected up to then are not printed, since a partly read file gives no sound count.
        if ((readError = check.readError) != 0) return 0;
        for (const std::string& p : check.problems) io.out << p << '\n';
        std::size_t problems = check.problems.size();
        io.out << check.cards << (check.cards == 1 ? " card, " : " cards, ") << problems
               << (problems == 1 ? " problem\n" : " problems\n");
        return check.problems.empty() ? 0 : 1;
    });
}

int RunExport(const std::vector<std::string>& args, const Io& io) {
    // Parse has made sure that --format was given, so cmd.format is the user's choice.
    return WithCardFile("export", args, {.format = true}, io,
                        [&](const Command& cmd, CardReader& reader, uint16_t& readError) {
                            readError = WriteCardExport(reader, cmd.format, io.out, io.err);
                            return 0;
                        });
}

// print and fax: the letter's bytes on rawOut.
int RunLetterOutput(const std::string& name, const Accepts& accepts, bool fax, const std::vector<std::string>& args,
                    const Io& io) {
    // WithCardFile does not fit here: WriteLetterOutput opens the card file itself and writes to
    // rawOut, not to out.
    Command cmd;
    std::string folder;
    if (int code = OpenFolder(name, args, accepts, io, cmd, folder); code >= 0) return code;
    cmd.output.fax = fax;
    // The resolved folder, not cmd.folder, which is empty when no [DIR] was given and may lack its
    // separator.
    cmd.output.folder = folder;
    // Found from the executable, not from [DIR], so another folder's letters still fall back on
    // this installation's templates.
    cmd.output.shareFolder = ShareFolderOf(platform::executablePath());
    return WriteLetterOutput(cmd.output, io.rawOut, io.err);
}

int RunPrint(const std::vector<std::string>& args, const Io& io) {
    return RunLetterOutput("print", {.letter = true, .logo = true}, false, args, io);
}
int RunFax(const std::vector<std::string>& args, const Io& io) {
    return RunLetterOutput("fax", {.letter = true}, true, args, io);
}

// zettutil compact: under the folder's lock, as import.
int RunCompact(const std::vector<std::string>& args, const Io& io) {
    Command cmd;
    std::string folder;
    if (int code = OpenFolder("compact", args, {}, io, cmd, folder); code >= 0) return code;
    // Taken before CompactCardFile touches anything and kept in scope to the end of the function.
    // Only Busy refuses; any other state goes on, so a file system without locks does not prevent
    // compacting, just as it does not stop zett.
    platform::FolderLock lock;
    if (lock.acquire(folder) == platform::FolderLockState::Busy) {
        io.err << "zettutil: the card file in " << folder << " is in use by zett; nothing compacted\n";
        return 2;
    }
    CompactResult r = CompactCardFile(folder);
    // Tested before r.error because damage has its own exit code, 1, and its own advice; an error
    // in reading or writing is 2.
    if (r.damaged) {
        io.err << "zettutil: " << r.problem << " (see zettutil check); nothing compacted\n";
        return 1;
    }
    if (r.error) {
        io.err << "zettutil: the card file in " << folder << " cannot be compacted (" << IoErrorTextEnglish(r.error)
               << "); its cards are unchanged\n";
        return 2;
    }
    io.out << r.dropped << (r.dropped == 1 ? " record" : " records") << " dropped, ZETT.KE3 holds " << r.kept
           << (r.kept == 1 ? " record\n" : " records\n");
    return 0;
}

int RunImport(const std::vector<std::string>& args, const Io& io) {
    return RunImportCommand(args, io.in, io.out, io.err);
}
int RunLogo(const std::vector<std::string>& args, const Io& io) { return RunLogoCommand(args, io.out, io.err); }
// render and preview read their own name first.
int RunRenderNamed(const char* name, const std::vector<std::string>& args, const Io& io) {
    // RunZettUtil has cut the name off, and RunRenderCommand needs it to tell the two commands
    // apart: "preview 3" arrives here as "3" and is passed on as "preview", "3".
    std::vector<std::string> words{name};
    words.insert(words.end(), args.begin(), args.end());
    return RunRenderCommand(words, io.out, io.err);
}
int RunRender(const std::vector<std::string>& args, const Io& io) { return RunRenderNamed("render", args, io); }
int RunPreview(const std::vector<std::string>& args, const Io& io) { return RunRenderNamed("preview", args, io); }

// The commands: the name, the words that follow it, the lines of --help,
// and the function that runs it with the words after its name.
struct Tool {
    // Compared exactly by FindTool, so names must be unique; of two equal ones the first would
    // win.
    const char* name;
    const char* usage;
    // Each line must end in '\n', the last one included: WriteToolHelp drops text after the final
    // line end.
    const char* help;
    // A plain function pointer, so a lambda in the table must not capture anything. The result
    // becomes the exit code of the process.
    int (*run)(const std::vector<std::string>& args, const Io& io);
};

// The table serves both the lookup and --help, which lists the commands in this order; a new entry
// is enough to make a command known to both.
const Tool kTools[] = {
    {"list", "list [DIR]",
     "one line per card in list order: position,\n"
     "date (DD.mm.YYYY) and recipient\n",
     RunList},
    {"check", "check [DIR]",
     "one line per problem found in the two files,\n"
     "then a line \"N cards, M problems\"\n",
     RunCheck},
    {"export", "export [DIR] --format json|csv", "every card with all its fields and text lines\n", RunExport},
    {"import", "import [DIR] --format json [--transliterate] FILE",
     "adds the cards of FILE (- for standard input),\n"
     "JSON as export writes it, all or none; refused\n"
     "while zett runs on the folder; the texts may\n"
     "hold what the form can write (characters of\n"
     "code page 437, 70 text lines); --transliterate\n"
     "writes what the code page lacks as a German\n"
     "office would (\u20ac as EUR, \u201e\u201c as \", \u2013 as -)\n",
     RunImport},
    {"compact", "compact [DIR]",
     "drops the records of ZETT.KE3 that no card\n"
     "names (removed cards, earlier versions of\n"
     "changed ones); the cards stay as they are,\n"
     "even when the command is killed; refused\n"
     "while zett runs on the folder\n",
     RunCompact},
    {"print", "print [DIR] N [--logo FILE [--scale P]]",
     "the exact bytes the printer gets for letter N\n"
     "(numbered as list shows them): the printer's\n"
     "initialisation, the letter merged into its\n"
     "template ZETT1.TXT to ZETT6.TXT with the\n"
     "settings of DIR's ZETT.CFG (the defaults when\n"
     "there is none), the form feed; a letter of\n"
     "kind 6 gets the logo FILE at the top, P per\n"
     "cent in size (default 70), as F2 prints it\n",
     RunPrint},
    {"fax", "fax [DIR] N",
     "the bytes of letter N's fax file; the fax\n"
     "command line zett would run goes to standard\n"
     "error, and nothing is run\n",
     RunFax},
    {"faxlog", "faxlog [DIR]",
     "the fax journal FAXJOURNAL.TXT of the fax\n"
     "directory that DIR's ZETT.CFG names (or of DIR\n"
     "itself): one attempt of the fax batch a line,\n"
     "its date and time, number, fax file, way and\n"
     "result (sent, queued, failed and why)\n",
     [](const std::vector<std::string>& args, const Io& io) { return RunFaxlogCommand(args, io.out, io.err); }},
    {"logo", "logo FILE --mode M [--ibm] --x P --y P",
     "the printer bytes of the PCX picture FILE as a\n"
     "logo alone, on standard output: graphics mode M\n"
     "(0 PCL 150 dpi, 1 PCL 300 dpi, 2 8-pin, 3 24-pin\n"
     "360 dpi, 4 24-pin 180 dpi, 5 none), --ibm for\n"
     "the IBM Proprinter, P the width and height in\n"
     "percent (100 if not given)\n",
     RunLogo},
    {"render", "render [--from LANG] [--to pdf|png|pbm|terminal] [--dpi N] [FILE|-]",
     "draws a printer stream (print, logo, a port's\n"
     "bytes) as the printer would print it: a PDF of\n"
     "A4 pages, one per form feed, a PNG of the first\n"
     "page or a PBM of every page at N dots per inch\n"
     "(default 150; NxM for N across, M down), or\n"
     "shown as preview shows a letter; LANG auto (the\n"
     "default) tells the printer language from the\n"
     "stream, else from ZETT.CFG's printer type;\n"
     "escp, ibm, pcl or pclxl (PCL XL) name it\n",
     RunRender},
    {"preview", "preview [DIR] N",
     "letter N rendered to a PDF in the temporary\n"
     "folder and shown in the terminal when it shows\n"
     "pictures (sixel or kitty graphics), else opened\n"
     "with xdg-open on a desktop\n",
     RunPreview},
};

// The command's usage and help lines: the help starts in column 36, on the
// usage's line when the usage leaves room for it.
void WriteToolHelp(const Tool& tool, std::ostream& out) {
    // Counts the characters before the help text, which therefore starts in column 36.
    constexpr std::size_t kHelpColumn = 35;
    const std::string usage = std::string("  ") + tool.usage;
    std::string_view help = tool.help;
    // Holds for an indented usage of up to 32 characters, leaving at least three spaces. "  export
    // [DIR] --format json\|csv" has exactly 32 and keeps its line; the usage of print, with 41,
    // gets a line of its own.
    if (usage.size() + 1 <= kHelpColumn - 2) {
        out << usage << std::string(kHelpColumn - usage.size(), ' ');
    } else {
        out << usage << '\n' << std::string(kHelpColumn, ' ');
    }
    // Each round writes one line and cuts it off the view, which leaves the text in kTools
    // unchanged.
    for (std::size_t end; (end = help.find('\n')) != std::string_view::npos; help.remove_prefix(end + 1)) {
        out << help.substr(0, end + 1);
        // The indent is written only when another line follows, so that the next command starts at
        // the left edge.
        if (end + 1 < help.size()) out << std::string(kHelpColumn, ' ');
    }
}

void WriteHelp(std::ostream& out) {
    out << kHelpHead;
    for (const Tool& tool : kTools) WriteToolHelp(tool, out);
    out << kHelpTail << '\n' << ProgramFolderLine(platform::executablePath());
}

// Returns a pointer into the static table, which stays valid for the whole run, or nullptr for an
// unknown name.
const Tool* FindTool(const std::string& name) {
    for (const Tool& tool : kTools)
        if (name == tool.name) return &tool;
    return nullptr;
}

}  // namespace

int RunZettUtil(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int rawOut) {
    // Help wins wherever it stands, before any command is looked up: "print 3 --logo --help"
    // prints the help and does not take "--help" as the file name.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            WriteHelp(out);
            return 0;
        }
    // Only as the sole word; in "list --version" it reaches Parse, which calls it an unknown
    // option.
    if (args.size() == 1 && (args[0] == "--version" || args[0] == "-V")) {
        out << "zettutil " << kZettVersion << '\n';
        return 0;
    }
    // Has to come before args[0] is read below; the test above is guarded by its own size check.
    if (args.empty()) return UsageError(err, "no command given");
    const Tool* tool = FindTool(args[0]);
    if (!tool) return UsageError(err, "unknown command '" + args[0] + "'");
    // Standard input is bound here because the caller passes output streams only.
    const Io io{std::cin, out, err, rawOut};
    // The words after the name are copied into a temporary vector that lives until run returns;
    // for a command without further words it is empty.
    return tool->run({args.begin() + 1, args.end()}, io);
}
