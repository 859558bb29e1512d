/*
 * Runs the helper program that draws the PNG and carries the picture's data to and from it.
 * FindPictureProgram picks the helper's path from this executable's own folder, and Start launches
 * it with posix_spawn, giving it a pipe on each of its standard input and output. Line gathers the
 * lines into 64 KiB blocks and writes each full block to the helper. Finish then sends what is
 * left, copies all of the helper's output to the caller's FILE, collects the helper and turns its
 * exit status into a message. SIGPIPE is ignored from a successful Start until Finish or the
 * destructor puts the saved action back.
 */
#include "cli/picturerenderer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

extern char** environ;

namespace tiefbild::cli {

namespace {

constexpr std::string_view kProgramName = "tiefbild-picture";
constexpr std::size_t kBlock = std::size_t{64} * 1024;

// readlink does not add a terminating NUL, so the returned length bounds the string; for
// "/usr/bin/tiefbild-build" the result is "/usr/bin", and it is empty when the link cannot be
// read.
std::string OwnFolder() {
    std::array<char, PATH_MAX> path{};
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return {};
    const std::string own(path.data(), static_cast<std::size_t>(length));
    return own.substr(0, own.rfind('/'));
}

// A pipe's end above the standard descriptors: where the builder runs with one of them closed, a
// new pipe would take its number, and handing the ends to the renderer's 0 and 1 would mix them.
bool MakePipe(int (&ends)[2]) {
    int raw[2];
    if (::pipe2(raw, O_CLOEXEC) != 0) return false;
    for (int i = 0; i < 2; ++i) {
        // For example, with standard input closed, pipe2 can return 0 as an end; F_DUPFD_CLOEXEC
        // copies it to the lowest free descriptor of 3 or more, and the low one is closed.
        ends[i] = raw[i] > 2 ? raw[i] : ::fcntl(raw[i], F_DUPFD_CLOEXEC, 3);
        if (raw[i] <= 2) ::close(raw[i]);
    }
    // When either copy failed, the other end is closed so no descriptor leaks.
    if (ends[0] >= 0 && ends[1] >= 0) return true;
    for (const int end : ends) {
        if (end >= 0) ::close(end);
    }
    return false;
}

// Partial writes advance through the bytes and EINTR retries. A zero-byte write counts as failure
// so the loop cannot spin, and with SIGPIPE ignored, a helper that has quit shows up here as
// false.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::string FindPictureProgram(std::string& looked) {
    const std::string folder = OwnFolder();
    looked.clear();
    if (folder.empty()) return {};
    for (const std::string& candidate :
         {folder + "/" + std::string(kProgramName), folder + "/" + TIEFBILD_PICTURE_FROM_BIN}) {
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        looked += looked.empty() ? candidate : " or " + candidate;
    }
    return {};
}

std::string PictureRenderer::Start(const std::string& program, const PngLayout& layout) {
    std::vector<std::string> args = {program,
                                     "--columns",
                                     std::to_string(layout.columns),
                                     "--rows",
                                     std::to_string(layout.rows),
                                     "--period",
                                     std::to_string(layout.period),
                                     "--cell-height",
                                     std::to_string(layout.cellHeight)};
    if (layout.dark) args.push_back("--dark");
    if (!layout.guides) args.push_back("--no-guides");
    std::vector<char*> argv;
    // argv points into the strings held by args, so args must outlive the posix_spawn call.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int input[2], output[2];
    if (!MakePipe(input)) return std::strerror(errno);
    if (!MakePipe(output)) {
        const int error = errno;
        ::close(input[0]);
        ::close(input[1]);
        return std::strerror(error);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    // Its messages (Qt's, should it have any) would only stand between the user and ours.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The builder ignores SIGPIPE while it talks to the renderer; the renderer must not.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const int spawned =
        posix_spawn(&m_pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(input[0]);
    ::close(output[1]);
    if (spawned != 0) {
        m_pid = -1;
        ::close(input[1]);
        ::close(output[0]);
        return std::string(kProgramName) + " could not be started: " + std::strerror(spawned);
    }
    m_in = input[1];
    m_out = output[0];
    // A renderer that ends early must show as a failed write, not end the builder.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &m_oldPipe);
    m_buffer.reserve(kBlock);
    return {};
}

void PictureRenderer::Line(std::string_view cp1252) {
    if (m_broken || m_in < 0) return;
    m_buffer.append(cp1252);
    m_buffer += '\n';
    // Lines are sent only once 64 KiB have gathered; after one failed write, m_broken makes every
    // later line be dropped.
    if (m_buffer.size() >= kBlock) {
        m_broken = !WriteAll(m_in, m_buffer);
        m_buffer.clear();
    }
}

void PictureRenderer::CloseInput() {
    if (m_in < 0) return;
    if (!m_broken && !m_buffer.empty()) m_broken = !WriteAll(m_in, m_buffer);
    m_buffer.clear();
    ::close(m_in);
    m_in = -1;
}

std::string PictureRenderer::Finish(std::FILE* out, int& outputError) {
    outputError = 0;
    CloseInput();
    std::string problem;
    std::array<char, kBlock> block;
    // All output is read before waitpid, since a PNG larger than the pipe's capacity would block
    // the helper and waitpid would never return. After a failed fwrite the loop keeps draining the
    // pipe.
    for (;;) {
        const ssize_t got = ::read(m_out, block.data(), block.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (outputError == 0 &&
            std::fwrite(block.data(), 1, static_cast<std::size_t>(got), out) !=
                static_cast<std::size_t>(got)) {
            outputError = errno;
        }
    }
    ::close(m_out);
    m_out = -1;
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    ::sigaction(SIGPIPE, &m_oldPipe, nullptr);
    if (outputError == 0 && std::fflush(out) != 0) outputError = errno;
    // Exit statuses 3 and 4 are picturemain's kNoMemory and kNotWritten. A fault in the helper is
    // reported ahead of a failed write to out.
    if (WIFSIGNALED(status)) {
        problem = std::string(kProgramName) + " ended on signal " +
                  std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    } else if (WEXITSTATUS(status) == 3) {
        problem = "no memory for a picture of this size";
    } else if (WEXITSTATUS(status) == 4) {
        problem = "the PNG could not be encoded";
    } else if (WEXITSTATUS(status) != 0) {
        problem = std::string(kProgramName) + " failed with exit status " +
                  std::to_string(WEXITSTATUS(status));
    } else if (outputError != 0) {
        problem = std::strerror(outputError);
    }
    return problem;
}

PictureRenderer::~PictureRenderer() {
    // Finish sets m_pid to -1, so only a helper that is still running gets killed and reaped here,
    // which leaves no zombie behind.
    if (m_pid < 0) return;
    if (m_in >= 0) ::close(m_in);
    if (m_out >= 0) ::close(m_out);
    ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    ::sigaction(SIGPIPE, &m_oldPipe, nullptr);
}

}  // namespace tiefbild::cli
