/*
 * Turns a command line into a quoted shell script, runs it in one child process and waits for the
 * end. runShellCommand gets the script from shellScriptFor, which splits the line and looks up its
 * first word, and spawnAndWait turns the outcome into a ChildRun. Diverting the break signals and
 * handing over the terminal are not part of that run: a caller that wants them calls them before
 * it and undoes them afterwards.
 */
#include "platform/childprogram.h"

#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <vector>

#include "platform/display.h"
#include "platform/files.h"

extern char** environ;

namespace platform {

namespace {

// Hold the actions found by divertBreakSignals; they mean something only while diverted is true.
struct sigaction savedInt, savedQuit;
bool diverted = false;
BatchLocator batchLocator = nullptr;

bool isRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isBareBatchName(const std::string& word) {
    // The shortest name accepted has five characters: A.BAT passes, .BAT alone does not.
    if (word.find_first_of("/\\:") != std::string::npos || word.size() < 5) return false;
    std::string ext = word.substr(word.size() - 4);
    return strcasecmp(ext.c_str(), ".BAT") == 0;
}

std::vector<std::string> blankSeparatedWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) words.emplace_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// A regular file named by word in the current directory (any case), or by
// a path written with a drive letter or backslashes; empty when none.
// A batch file that is not there is looked for through the locator.
std::string fileOfFirstWord(const std::string& word) {
    std::string native = nativePath(word);
    if (!isRegularFile(native)) {
        if (!batchLocator || !isBareBatchName(word)) return {};
        native = nativePath(batchLocator(word));
        return isRegularFile(native) ? native : std::string();
    }
    // With a slash in it the name is taken as a path, so the shell neither searches PATH for it
    // nor reads a leading dash as an option.
    if (native.find('/') == std::string::npos) native = "./" + native;
    return native;
}

int dosErrorOfSpawn(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 2;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY: return 5;
    case ENOEXEC: return 11;
    default: return 8;  // E2BIG, ENOMEM, EAGAIN: no room for the child
    }
}

// The argv pointers lead into the strings of args, which must stay unchanged until the spawn has
// returned.
ChildRun spawnAndWait(const std::string& path, std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so without this list a child started after
    // divertBreakSignals would not react to Ctrl-C. The signal mask is inherited too and is
    // therefore emptied.
    for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGWINCH, SIGXFSZ}) sigaddset(&defaults, sig);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    // The error comes back as the return value, not in errno, and path is used as given, without a
    // PATH search.
    int err = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (err != 0) return {dosErrorOfSpawn(err), 0};

    int status = 0;
    // A signal handled by this process can interrupt the wait; repeating it keeps the child from
    // being left unreaped with its status unread.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status)) return {0, WEXITSTATUS(status)};
    return {0, WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0};
}

}  // namespace

void setBatchLocator(BatchLocator locator) { batchLocator = locator; }

std::string shellQuote(std::string_view word) {
    std::string q = "'";
    for (char c : word) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

// For shell /bin/sh and the line "FAX.BAT a;b", with FAX.BAT found in the current directory, the
// script is '/bin/sh' './FAX.BAT' 'a;b'. If no file is found, it starts with 'FAX.BAT' and the
// shell does the search. Quotes in the line do not group words, since only blanks and tabs
// separate them. A blank line gives an empty script.
std::string shellScriptFor(std::string_view shell, std::string_view commandLine) {
    std::vector<std::string> words = blankSeparatedWords(commandLine);
    if (words.empty()) return {};
    std::string script;
    std::string batch = fileOfFirstWord(words[0]);
    if (!batch.empty()) script = shellQuote(shell) + " " + shellQuote(batch);
    else script = shellQuote(words[0]);
    for (std::size_t i = 1; i < words.size(); ++i) {
        script += ' ';
        script += shellQuote(words[i]);
    }
    return script;
}

ChildRun runShellCommand(std::string_view shellPath, std::string_view commandLine) {
    std::string shell(shellPath);
    if (shell.empty()) return {2, 0};
    std::vector<std::string> args{shell, "-c", shellScriptFor(shell, commandLine)};
    return spawnAndWait(shell, args);
}

void divertBreakSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Saving again here would store the ignore action over the original ones, and
    // restoreBreakSignals could no longer bring those back.
    if (diverted) {
        sigaction(SIGINT, &ignore, nullptr);
        sigaction(SIGQUIT, &ignore, nullptr);
        return;
    }
    sigaction(SIGINT, &ignore, &savedInt);
    sigaction(SIGQUIT, &ignore, &savedQuit);
    diverted = true;
}

void restoreBreakSignals() {
    if (!diverted) return;
    sigaction(SIGINT, &savedInt, nullptr);
    sigaction(SIGQUIT, &savedQuit, nullptr);
    diverted = false;
}

void handTerminalToChild() {
    if (Backend* b = currentBackend()) b->suspend();
}

void takeTerminalBack() {
    if (Backend* b = currentBackend()) b->resume();
    showScreen();
}

}  // namespace platform
