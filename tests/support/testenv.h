// Shared test fixtures: a program folder in a temporary directory and a
// headless backend with every module reset.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/headless.h"

// A temporary program folder; ProgramDir points at it while it lives.
class TempProgramDir {
public:
    TempProgramDir();
    ~TempProgramDir();
    const std::string& path() const { return path_; }  // ends in "/"
    std::string file(const std::string& name) const { return path_ + name; }
    // Copies a built program file (ZETT.MSG, ZETT.PUL, ...) into the folder.
    void install(const std::string& name) const;
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string path_;
};

// Sets an environment variable (nullptr: removes it) while it lives and
// puts back what was there before.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, old_;
    bool had_;
};

// Runs fn in a child process and returns how the child ended: fn's result
// as its exit code, 128 + the signal that ended it, or kChildHung when it
// had not ended within the seconds given (it is then killed).
constexpr int kChildHung = -1;
int RunInChild(const std::function<int()>& fn, int seconds = 30);

// Path of a file the build produced for the program folder.
std::string BuiltDataFile(const std::string& name);

// Puts every module of the program back into its start-up state.
void ResetProgramState();
// Number of keys in the type-ahead ring.
int KeyRingCount();
// Child processes of this process that are still there (zombies included):
// a print command that was ended and waited for is no longer one.
int ChildProcessCount();
// Fills the active colours with the default colour table of a colour screen.
void UseColourTable();
// Starts the screen, colour, catalogue (ProgramDir's ZETT.MSG) and mouse
// modules as program start does, on the backend now running.
void StartDialogModules();

// A test on a fresh headless backend (80 x 25 colour, with mouse events)
// with a temporary program folder.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    platform::HeadlessBackend* machine = nullptr;
    TempProgramDir* dir = nullptr;
    // Starts another headless screen (for example with more rows) and
    // resets the modules.
    platform::HeadlessBackend& restart(const platform::ScreenSetup& setup);
};
