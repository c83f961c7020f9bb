/*
 * Runs a program without a shell, feeding it /dev/null as input and collecting its standard output
 * and standard error through two pipes, then waiting for its exit. The ffprobe and ffmpeg helpers
 * build argument lists on top of runProcess and parse its text: a single entry, the latest packet
 * end, decode errors or a frame count. The last two helpers read this process's byte counter from
 * /proc/self/io and build the path of a program in the build's bin folder.
 */
#include "tests/support/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace testsupport {

namespace {

// Does one read of at most 64 KiB and appends what arrived. End of file, or any error other than
// EINTR, marks the stream closed, so the poll loop stops watching it. EINTR leaves it open for
// another try.
void drain(int fd, std::string& into, bool& open)
{
    char buf[65536];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) into.append(buf, size_t(n));
    else if (n == 0 || errno != EINTR) open = false;
}

}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args)
{
    ProcessResult result;
    int out[2], err[2];
    // When either pipe cannot be made, the result comes back with exitCode -1 and empty texts.
    // O_CLOEXEC keeps these ends out of the child's program, while the dup2 copies on descriptors
    // 1 and 2 stay open in it.
    if (::pipe2(out, O_CLOEXEC) != 0) return result;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are the write ends. Descriptor 0 is /dev/null, so a program that reads
    // its input gets end of file instead of waiting.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    // argv[0] is the program name, followed by the arguments and a terminating null. The
    // const_cast only meets the type posix_spawnp asks for.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The child starts with no signal blocked and default handlers, whatever the test set up.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // posix_spawnp looks the name up on PATH, so "ffprobe" runs whichever one PATH finds first.
    // The child gets this process's environment.
    int rc = ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(out[1]);
    ::close(err[1]);
    // The parent has closed its copies of the write ends, so each pipe reaches end of file once
    // the child and its descendants close theirs. Both pipes are read in one loop, so a child that
    // fills one pipe's buffer is not stalled while the other is being read.
    if (rc == 0) {
        bool outOpen = true, errOpen = true;
        while (outOpen || errOpen) {
            pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
            // Poll has no timeout: a child that keeps its outputs open keeps this loop waiting.
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            // POLLHUP also triggers a read, so a closed pipe gets the read that returns 0 and
            // marks it closed.
            if (outOpen && (fds[0].revents & (POLLIN | POLLHUP))) drain(out[0], result.output, outOpen);
            if (errOpen && (fds[1].revents & (POLLIN | POLLHUP))) drain(err[0], result.errors, errOpen);
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A normal exit gives the program's status. A death by signal gives 128 plus the signal
        // number, so SIGKILL (9) gives 137.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ::close(out[0]);
    ::close(err[0]);
    return result;
}

std::string probeValue(const std::string& file, const std::string& stream, const std::string& entry)
{
    // The empty stream case reads a format entry, otherwise a stream entry of the selected stream.
    // With noprint_wrappers and nokey, ffprobe prints bare values one per line, and only the first
    // line is kept, e.g. "h264". No output gives an empty string.
    std::vector<std::string> args = {"-v", "error"};
    if (stream.empty()) {
        args.insert(args.end(), {"-show_entries", "format=" + entry});
    } else {
        args.insert(args.end(), {"-select_streams", stream, "-show_entries", "stream=" + entry});
    }
    args.insert(args.end(), {"-of", "default=noprint_wrappers=1:nokey=1", file});
    auto r = runProcess("ffprobe", args);
    std::string value = r.output.substr(0, r.output.find('\n'));
    return value;
}

double probeNumber(const std::string& file, const std::string& stream, const std::string& entry)
{
    // std::stod throws std::invalid_argument on "N/A" or on an empty answer.
    return std::stod(probeValue(file, stream, entry));
}

// Each CSV line reads "pts_time,duration_time". The result is the largest sum, so
// "1.960000,0.040000" gives 2.0. Lines where either field is N/A fail the two-field scan and are
// skipped, and no packets gives 0.
double packetsEnd(const std::string& file, const std::string& stream)
{
    std::vector<std::string> args = {"-v", "error"};
    if (!stream.empty()) args.insert(args.end(), {"-select_streams", stream});
    args.insert(args.end(), {"-show_entries", "packet=pts_time,duration_time", "-of", "csv=p=0", file});
    const auto r = runProcess("ffprobe", args);
    double end = 0.0;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        double pts = 0.0, duration = 0.0;
        if (std::sscanf(line.c_str(), "%lf,%lf", &pts, &duration) == 2) end = std::max(end, pts + duration);
    }
    return end;
}

std::string decodeErrors(const std::string& file)
{
    // The null muxer makes ffmpeg decode everything while writing nothing, and -nostdin keeps it
    // off standard input. A failure with no messages still returns text. A spawn that never
    // started, with exitCode -1, gives "ffmpeg exited with -1".
    auto r = runProcess("ffmpeg", {"-v", "error", "-nostdin", "-i", file, "-f", "null", "-"});
    if (r.exitCode != 0 && r.errors.empty()) return "ffmpeg exited with " + std::to_string(r.exitCode);
    return r.errors;
}

long countVideoFrames(const std::string& file)
{
    auto r = runProcess("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                    "stream=nb_read_frames", "-of", "default=noprint_wrappers=1:nokey=1", file});
    // strtol gives 0 when the output does not start with a number.
    return std::strtol(r.output.c_str(), nullptr, 10);
}

int64_t bytesReadByProcess()
{
    // Reads "name: value" pairs until rchar, Linux's count of bytes passed through read-like
    // calls. Returns -1 when the file cannot be read or has no such entry.
    std::ifstream io("/proc/self/io");
    std::string name;
    int64_t value = 0;
    while (io >> name >> value)
        if (name == "rchar:") return value;
    return -1;
}

std::string builtProgram(const std::string& name)
{
    // The folder comes from the compile-time macro CLIPRUNNER_BUILD_BIN_DIR.
    return (std::filesystem::path(CLIPRUNNER_BUILD_BIN_DIR) / name).string();
}

}  // namespace testsupport
