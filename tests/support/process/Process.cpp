/*
 * Starts, watches and ends the helper processes of the tests. Everything is launched through
 * Spawn, and a pid it returns has to be reaped once, by WaitFor or Stop. RunAndRead builds on
 * these to collect a short command's output within a time limit. StartXvfb and StartSoundServer
 * launch a server, wait until it shows it is ready and only then store its pid, which the matching
 * stop function later uses. Failures come back as return values with an optional message.
 */
#include "Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

// Seconds on a clock that setting the system time does not move, so deadlines hold. Only
// differences between two calls mean anything.
double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string FindProgram(const std::string& name)
{
    // A name with a slash is a path already and is not looked up in PATH, as in a shell.
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // `<=` lets an empty last entry count: for "/bin:" the second round starts at 5, the string's
    // size, finds an empty name and tries the current directory.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty())
            dir = ".";
        std::string candidate = dir + "/" + name;
        struct stat info;
        // Directories can pass the X_OK test too, hence the check for a regular file.
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

std::string ExecutableDir()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the length it returns.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return ".";
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Returns only after the child's exec has succeeded or failed, so a program that cannot be run
// gives -1 here and not a child that exits at once. `error` may be null.
pid_t Spawn(const SpawnOptions& options, std::string* error)
{
    if (options.argv.empty()) {
        if (error)
            *error = "nothing to start";
        return -1;
    }
    // Everything the child needs is built before the fork: between fork and
    // exec only async-signal-safe calls are allowed.
    std::vector<std::string> envStrings;
    // Inherited variables that are to be set or unset are dropped first, so a replaced name does
    // not appear twice. One listed in both `env` and `unsetEnv` ends up set.
    for (char** e = environ; *e; e++) {
        std::string entry = *e;
        std::string key = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& [k, v] : options.env)
            replaced = replaced || k == key;
        for (const std::string& k : options.unsetEnv)
            replaced = replaced || k == key;
        if (!replaced)
            envStrings.push_back(entry);
    }
    for (const auto& [k, v] : options.env)
        envStrings.push_back(k + "=" + v);
    // These pointers lead into the strings of envStrings, which must not grow or change from here
    // until the exec.
    std::vector<char*> envp;
    envp.reserve(envStrings.size() + 1);
    for (std::string& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = options.argv;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& s : args)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    // An empty path gives -1, and the child then keeps the parent's stream. A descriptor given in
    // the options wins over a path.
    auto openOut = [](const std::string& path) {
        return path.empty() ? -1 : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    };
    int outFd = options.stdoutFd >= 0 ? options.stdoutFd : openOut(options.stdoutPath);
    int errFd = options.stderrFd >= 0 ? options.stderrFd : openOut(options.stderrPath);

    // The exec's outcome comes back through a close-on-exec pipe: it closes
    // silently on success and carries errno on failure.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        if (error)
            *error = std::strerror(errno);
        return -1;
    }
    pid_t pid = fork();
    if (pid == 0) {
        // The child: its own process group, so stopping it stops its children.
        setpgid(0, 0);
        // Happens before the exec, so a relative program path is looked up from the new directory,
        // while the output files were already opened from the parent's.
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) {
            int e = errno;
            (void)!write(report[1], &e, sizeof e);
            // _exit, not exit: the parent's exit handlers and unflushed stdio buffers were copied
            // by the fork and must not run or be written twice.
            _exit(127);
        }
        // The copy made by dup2 does not inherit close-on-exec, so it survives the exec while the
        // original descriptor closes.
        if (outFd >= 0)
            dup2(outFd, 1);
        if (errFd >= 0)
            dup2(errFd, 2);
        // The flag is cleared in the child alone; the parent's descriptors stay close-on-exec and
        // do not leak into other programs it starts. The numbers do not change, so they can be
        // passed as arguments.
        for (int fd : options.keepFds) {
            int flags = fcntl(fd, F_GETFD);
            if (flags >= 0)
                fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
        }
        execve(argv[0], argv.data(), envp.data());
        int e = errno;
        (void)!write(report[1], &e, sizeof e);
        _exit(127);
    }
    // Without this the parent would hold a writer of its own and the read below would never see
    // the end of the pipe after a successful exec.
    close(report[1]);
    // Closes only what was opened here; descriptors handed in stay the caller's to close.
    if (outFd >= 0 && options.stdoutFd < 0)
        close(outFd);
    if (errFd >= 0 && options.stderrFd < 0)
        close(errFd);
    if (pid < 0) {
        if (error)
            *error = std::strerror(errno);
        close(report[0]);
        return -1;
    }
    int childErrno = 0;
    ssize_t got;
    do
        got = read(report[0], &childErrno, sizeof childErrno);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    // A whole errno means that chdir or exec failed; a successful exec leaves 0 bytes. The failed
    // child is reaped here, as the caller gets no pid to wait for.
    if (got == static_cast<ssize_t>(sizeof childErrno)) {
        int status;
        waitpid(pid, &status, 0);
        if (error)
            *error = options.argv[0] + ": " + std::strerror(childErrno);
        return -1;
    }
    return pid;
}

// True means the child has ended and is reaped, so its pid must not be used again. `status`
// receives the raw wait status, to be read with WIFEXITED and the like. False covers both a
// timeout and a pid that cannot be waited for.
bool WaitFor(pid_t pid, double seconds, int* status)
{
    const double end = Now() + seconds;
    for (;;) {
        int s = 0;
        pid_t done = waitpid(pid, &s, WNOHANG);
        if (done == pid) {
            if (status)
                *status = s;
            return true;
        }
        if (done < 0 && errno != EINTR)
            return false;
        // Tested after waitpid, so a limit of 0 seconds still makes one check without blocking.
        if (Now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Asks with SIGTERM first and uses SIGKILL only once the grace time is over. Returns the raw wait
// status, or -1 if none was obtained.
int Stop(pid_t pid, double graceSeconds)
{
    int status = -1;
    // kill gives 0 and negative numbers a wider meaning, a process group or every process it may
    // signal, so the -1 of a failed start must not reach it.
    if (pid <= 0)
        return status;
    kill(pid, SIGTERM);
    if (WaitFor(pid, graceSeconds, &status))
        return status;
    kill(pid, SIGKILL);
    // Can wait without a limit because SIGKILL cannot be caught or ignored.
    waitpid(pid, &status, 0);
    return status;
}

// One deadline covers both reading the output and waiting for the exit. `status` must not be null;
// it becomes -1 when the command could not be started or ran out of time, and in the latter case
// the text read so far is still returned.
std::string RunAndRead(const SpawnOptions& options, double seconds, int* status)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        *status = -1;
        return "";
    }
    SpawnOptions o = options;
    o.stdoutFd = out[1];
    pid_t pid = Spawn(o);
    // The child has its own copy; while this one stayed open, the read loop would not reach the
    // end of the output.
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        *status = -1;
        return "";
    }
    std::string text;
    const double end = Now() + seconds;
    for (;;) {
        const double left = end - Now();
        if (left <= 0)
            break;
        pollfd p{out[0], POLLIN, 0};
        // The added millisecond keeps a short remainder from becoming 0: with 0.0004 s left poll
        // waits 1 ms instead of returning at once and spinning.
        if (poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0)
            continue;
        char buffer[4096];
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    // The output can end before the process does, so the exit gets whatever time is left, and at
    // least one check.
    if (!WaitFor(pid, std::max(0.0, end - Now()), status)) {
        Stop(pid);
        *status = -1;
    }
    return text;
}

bool StartXvfb(XServer* server, int width, int height, std::string* error, int depth)
{
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) {
        if (error)
            *error = "Xvfb is not installed";
        return false;
    }
    // Xvfb picks a free display number itself and writes it to this pipe
    // once it accepts clients.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    SpawnOptions o;
    o.argv = {xvfb,
              "-displayfd",
              std::to_string(ready[1]),
              "-screen",
              "0",
              std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth),
              "-nolisten",
              "tcp",
              "-noreset"};
    // The argument above names this descriptor by number, so it has to stay open across the exec.
    o.keepFds = {ready[1]};
    o.stdoutPath = "/dev/null";
    o.stderrPath = "/dev/null";
    std::string spawnError;
    pid_t pid = Spawn(o, &spawnError);
    // With the parent's copy closed, an Xvfb that dies early ends the pipe and the loop below
    // stops at once instead of after 15 seconds.
    close(ready[1]);
    if (pid < 0) {
        close(ready[0]);
        if (error)
            *error = spawnError;
        return false;
    }
    std::string number;
    const double end = Now() + 15.0;
    // The number may come in pieces, so it is complete only with its newline: "99\n" becomes
    // display ":99".
    while (Now() < end && number.find('\n') == std::string::npos) {
        pollfd p{ready[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buffer[32];
        ssize_t n = read(ready[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, static_cast<size_t>(n));
    }
    close(ready[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
        number.pop_back();
    // Nothing arrived, so the process has either ended or is hanging; Stop reaps it in both cases.
    if (number.empty()) {
        Stop(pid);
        if (error)
            *error = "Xvfb did not start";
        return false;
    }
    server->pid = pid;
    server->display = ":" + number;
    return true;
}

void StopXvfb(XServer* server)
{
    if (server->pid > 0)
        Stop(server->pid);
    // Resetting the pid makes a second call do nothing, so a number the system may have reused is
    // not signalled.
    server->pid = -1;
    server->display.clear();
}

// Points home, configuration, state and socket at the test's own directories, so that the user's
// settings and sound server stay out of it. The fields must be filled in before this is called.
std::vector<std::pair<std::string, std::string>> SoundServer::env() const
{
    return {{"HOME", home},
            {"XDG_CONFIG_HOME", home + "/.config"},
            {"XDG_RUNTIME_DIR", runtimeDir},
            {"PULSE_RUNTIME_PATH", runtimeDir + "/pulse"},
            {"PULSE_STATE_PATH", home + "/state"},
            {"PULSE_CLIENTCONFIG", clientConfig},
            {"PULSE_SERVER", "unix:" + socket}};
}

// Taken out for server and client alike, so that neither finds the desktop session of whoever runs
// the tests.
std::vector<std::string> SoundServer::unsetEnv()
{
    return {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"};
}

// An empty string stands for every failure: no start, no answer within 10 seconds or a nonzero
// exit.
std::string AskSoundServer(const SoundServer& server, const std::vector<std::string>& args)
{
    SpawnOptions o;
    o.argv = {FindProgram("pactl")};
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    o.env = server.env();
    o.unsetEnv = SoundServer::unsetEnv();
    o.stderrPath = server.home + "/pactl-stderr.txt";
    int status = -1;
    const std::string out = RunAndRead(o, 10.0, &status);
    return status == 0 ? out : "";
}

bool StartSoundServer(SoundServer* server, const std::string& runtimeDir, const std::string& home,
                      std::string* error)
{
    const std::string pulseaudio = FindProgram("pulseaudio");
    if (pulseaudio.empty() || FindProgram("pactl").empty()) {
        if (error)
            *error = "pulseaudio is not installed";
        return false;
    }
    std::error_code made;
    std::filesystem::create_directories(runtimeDir + "/pulse", made);
    std::filesystem::create_directories(home, made);
    std::filesystem::permissions(runtimeDir, std::filesystem::perms::owner_all, made);
    server->runtimeDir = runtimeDir;
    server->home = home;
    server->socket = runtimeDir + "/pulse/native";
    server->clientConfig = home + "/client.conf";
    // Otherwise a pactl that asks before the server listens could start a sound server of its own.
    std::ofstream(server->clientConfig) << "autospawn = no\n";
    // The counter gives each start through the same struct its own log, pulseaudio-0.txt and then
    // pulseaudio-1.txt, so a restart does not overwrite the earlier one.
    server->log = home + "/pulseaudio-" + std::to_string(server->starts++) + ".txt";

    SpawnOptions o;
    // No configuration of the machine's: just the socket and a sink.
    o.argv = {pulseaudio,
              "-n",
              "--daemonize=no",
              "--exit-idle-time=-1",
              "--use-pid-file=no",
              "--disable-shm=yes",
              "--log-target=stderr",
              "-L",
              "module-native-protocol-unix auth-anonymous=1 socket=" + server->socket,
              "-L",
              "module-null-sink sink_name=lanewarden_test"};
    o.env = server->env();
    o.unsetEnv = SoundServer::unsetEnv();
    o.stdoutPath = "/dev/null";
    o.stderrPath = server->log;
    std::string spawnError;
    const pid_t pid = Spawn(o, &spawnError);
    if (pid < 0) {
        if (error)
            *error = spawnError;
        return false;
    }
    // Ready once a client gets its answer.
    const double end = Now() + 30.0;
    int status = -1;
    // A wait of 0 seconds is a plain check whether pulseaudio has already exited, which ends the
    // loop early. The deadline is looked at only between questions, and one of those can take 10
    // seconds itself.
    while (Now() < end && !WaitFor(pid, 0.0, &status)) {
        if (!AskSoundServer(*server, {"info"}).empty()) {
            server->pid = pid;
            return true;
        }
        usleep(20000);
    }
    Stop(pid);
    if (error)
        *error = "pulseaudio did not take clients (its log: " + server->log + ")";
    return false;
}

void StopSoundServer(SoundServer* server)
{
    if (server->pid > 0)
        Stop(server->pid);
    // Only the pid is cleared: the paths stay for reading the log, and the start counter goes on.
    server->pid = -1;
}
