// Child processes and a private X server for the benchmark and the
// end-to-end tests: start a program with its own environment, working
// folder and output files, wait for it with a time limit, stop it.
// POSIX only; the game itself never uses this.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

struct SpawnOptions {
    std::vector<std::string> argv;                         // argv[0] is the program's path
    std::vector<std::pair<std::string, std::string>> env;  // set over the parent's
    std::vector<std::string> unsetEnv;
    std::string cwd;    // "" = the parent's
    int stdoutFd = -1;  // -1 = the parent's
    int stderrFd = -1;
    std::string stdoutPath;  // used when the fd is -1 and this is not ""
    std::string stderrPath;
    std::vector<int> keepFds;  // passed on to the child unchanged
};

// Starts the program; -1 (and `error`) when it could not be started.
pid_t Spawn(const SpawnOptions& options, std::string* error = nullptr);

// Waits up to `seconds` for the child to end. True with its wait status
// once it has ended; false while it still runs.
bool WaitFor(pid_t pid, double seconds, int* status);

// Asks the child to stop (SIGTERM), then kills it after `graceSeconds`.
// Returns its wait status.
int Stop(pid_t pid, double graceSeconds = 2.0);

// Runs a program to its end (at most `seconds`) and returns what it wrote
// on standard output; `status` gets its wait status (-1 on timeout).
std::string RunAndRead(const SpawnOptions& options, double seconds, int* status);

// The full path of a program found in PATH, or "".
std::string FindProgram(const std::string& name);

// The folder holding the running executable, with no trailing slash.
std::string ExecutableDir();

// Seconds on the monotonic clock.
double Now();

// A private Xvfb server on a free display number.
struct XServer {
    pid_t pid = -1;
    std::string display;  // ":N"
};

// Starts Xvfb with one screen of the given size and depth (24-bit colour
// unless told); false (and `error`) when Xvfb is missing or does not come
// up.
bool StartXvfb(XServer* server, int width, int height, std::string* error, int depth = 24);
void StopXvfb(XServer* server);

// A private PulseAudio server, as on a desktop where one runs: its socket
// in `runtimeDir` (a client finds it with XDG_RUNTIME_DIR set there), its
// own files in `home`, one null sink, "lanewarden_test", to play into.
// Nothing reaches the machine's own sound server or the tester's home, and
// no client starts a server of its own while this one is away.
struct SoundServer {
    pid_t pid = -1;
    std::string runtimeDir, home, socket, clientConfig, log;
    int starts = 0;
    // What a client of this server (pactl, parec) runs with.
    std::vector<std::pair<std::string, std::string>> env() const;
    // Also unset for a client: the desktop's session bus, where a player's
    // own server holds the name this one would take.
    static std::vector<std::string> unsetEnv();
};

// Starts the server (again, after it was stopped or killed: the same
// folders). False (and `error`) when pulseaudio is missing or does not
// take clients.
bool StartSoundServer(SoundServer* server, const std::string& runtimeDir, const std::string& home,
                      std::string* error);
void StopSoundServer(SoundServer* server);
// pactl's answer to `args`, "" when it failed.
std::string AskSoundServer(const SoundServer& server, const std::vector<std::string>& args);
