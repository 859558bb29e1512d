/*
 * Runs the external picture program and passes the layout to it as command-line options. The
 * stereogram's lines go into the program's standard input through a 64 KiB buffer, and its
 * standard output is copied to a sink and checked for a PNG signature and end chunk.
 * FindPictureProgram looks for the executable beside the running one. Start must come first, then
 * Line for each row, and Finish closes the input, drains the output, reaps the child and turns its
 * exit status into a message. SIGPIPE is ignored from a successful Start until Finish or the
 * destructor restores the earlier action.
 */
#include "output/picturerenderer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

// This is the process environment, passed to the spawned program as it stands.
extern char** environ;

namespace tiefbild::output {

namespace {

constexpr std::string_view kProgramName = "tiefbild-picture";
constexpr std::size_t kBlock = std::size_t{64} * 1024;

// This is Linux's link to the running executable; when it cannot be read, OwnFolder returns empty
// and errno tells why.
constexpr const char* kOwnExecutable = "/proc/self/exe";

// The folder of the running executable; empty, with errno, where it cannot be found.
std::string OwnFolder() {
    std::array<char, PATH_MAX> path{};
    // The string is built from the returned length because readlink writes no terminator.
    const ssize_t length = ::readlink(kOwnExecutable, path.data(), path.size() - 1);
    if (length <= 0) return {};
    const std::string own(path.data(), static_cast<std::size_t>(length));
    // Everything from the last '/' on is cut away, so /usr/bin/tiefbild-build gives /usr/bin.
    return own.substr(0, own.rfind('/'));
}

// A pipe's end above the standard descriptors: where the builder runs with one of them closed, a
// new pipe would take its number, and handing the ends to the renderer's 0 and 1 would mix them.
bool MakePipe(int (&ends)[2]) {
    int raw[2];
    if (::pipe2(raw, O_CLOEXEC) != 0) return false;
    for (int i = 0; i < 2; ++i) {
        // An end numbered 0, 1 or 2 is duplicated to the lowest free number from 3 up, with
        // close-on-exec set, and the low number is closed.
        ends[i] = raw[i] > 2 ? raw[i] : ::fcntl(raw[i], F_DUPFD_CLOEXEC, 3);
        if (raw[i] <= 2) ::close(raw[i]);
    }
    // If either duplicate failed, every end that was made is closed again, so nothing leaks.
    if (ends[0] >= 0 && ends[1] >= 0) return true;
    for (const int end : ends) {
        if (end >= 0) ::close(end);
    }
    return false;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        // A write interrupted by a signal is retried. A partial write removes only what was
        // written, and a return of zero or another error, such as EPIPE, fails.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

PictureProgram FindPictureProgram() {
    PictureProgram found;
    const std::string folder = OwnFolder();
    if (folder.empty()) {
        found.unknownFolder = std::string(kOwnExecutable) + ": " + std::strerror(errno);
        return found;
    }
    // The first executable candidate is returned. Otherwise `looked` ends up holding both paths
    // joined by " or ".
    for (const std::string& candidate :
         {folder + "/" + std::string(kProgramName), folder + "/" + TIEFBILD_PICTURE_FROM_BIN}) {
        if (::access(candidate.c_str(), X_OK) == 0) {
            found.path = candidate;
            return found;
        }
        found.looked += found.looked.empty() ? candidate : " or " + candidate;
    }
    return found;
}

std::string PictureRenderer::Start(const PngLayout& layout) {
    const std::string& program = m_program;
    // argv[0] is the program path, and each option is its own string, so no shell quoting is
    // involved.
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
    // argv points into the strings of args, so args must stay alive until posix_spawn returns.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    // The input pipe carries lines to the child's descriptor 0, and the output pipe carries the
    // PNG from its descriptor 1.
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
    // In the child, dup2 gives descriptors 0 and 1 without close-on-exec, while the original
    // O_CLOEXEC pipe ends vanish at exec.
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
    // SIGPIPE is reset to its default in the child, because an ignored disposition would otherwise
    // survive exec.
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const int spawned =
        posix_spawn(&m_pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(input[0]);
    ::close(output[1]);
    // The parent's copies of the child's ends are already closed at this point. Otherwise the
    // child would never see end of input, and Finish would never see end of file.
    if (spawned != 0) {
        // A pid of -1 tells the destructor there is no child to kill.
        m_pid = -1;
        ::close(input[1]);
        ::close(output[0]);
        return std::string(kProgramName) + " could not be started: " + std::strerror(spawned);
    }
    m_in = input[1];
    m_out = output[0];
    // A renderer that ends early must show as a failed write, not end the builder.
    struct sigaction ignore {};
    // The earlier action is stored in m_oldPipe so that Finish and the destructor can put it back.
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &m_oldPipe);
    m_buffer.reserve(kBlock);
    return {};
}

void PictureRenderer::Line(std::string_view cp1252) {
    // After a failed write every further line is dropped. Lines are also ignored before Start and
    // after CloseInput, when m_in is -1.
    if (m_broken || m_in < 0) return;
    m_buffer.append(cp1252);
    m_buffer += '\n';
    // Lines gather until at least kBlock bytes are buffered and then go out in one write. The
    // buffer is cleared even when that write fails.
    if (m_buffer.size() >= kBlock) {
        m_broken = !WriteAll(m_in, m_buffer);
        m_buffer.clear();
    }
}

void PictureRenderer::CloseInput() {
    if (m_in < 0) return;
    // The rest is flushed only while the pipe still works; closing it then gives the child end of
    // input.
    if (!m_broken && !m_buffer.empty()) m_broken = !WriteAll(m_in, m_buffer);
    m_buffer.clear();
    ::close(m_in);
    m_in = -1;
}

std::string PictureRenderer::Finish(Sink& sink) {
    // The input is closed before reading, so a child that writes only after its input ends cannot
    // wait forever on the builder.
    CloseInput();
    std::array<char, kBlock> block;
    // Its start and its last bytes, to tell a whole PNG from an empty or cut one.
    std::string first, last;
    for (;;) {
        const ssize_t got = ::read(m_out, block.data(), block.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        const std::string_view bytes(block.data(), static_cast<std::size_t>(got));
        // `first` keeps the stream's first eight bytes across reads. `last` keeps its final
        // twelve: each read's tail is appended and the front trimmed, so a 5-byte read after 12
        // kept bytes leaves the 7 newest old bytes plus the 5 new ones.
        if (first.size() < kPngSignature.size())
            first += bytes.substr(0, kPngSignature.size() - first.size());
        last += bytes.substr(bytes.size() - std::min(bytes.size(), kPngEnd.size()));
        last.erase(0, last.size() - std::min(last.size(), kPngEnd.size()));
        sink.Write(bytes);
    }
    ::close(m_out);
    m_out = -1;
    int status = 0;
    // The child is awaited only after its output reached end of file, and the wait is retried when
    // a signal interrupts it.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    ::sigaction(SIGPIPE, &m_oldPipe, nullptr);
    // A failing exit status is reported before the PNG bytes are checked.
    if (const std::string problem = Ended(status); !problem.empty()) return problem;
    if (first != kPngSignature || last != kPngEnd) {
        return std::string(kProgramName) +
               (first.empty() ? " wrote no picture" : " wrote no whole PNG picture");
    }
    return {};
}

std::string PictureRenderer::Ended(int status) const {
    // A child ended by a signal is reported with the signal's number and the system's name for it.
    if (WIFSIGNALED(status)) {
        return std::string(kProgramName) + " ended on signal " + std::to_string(WTERMSIG(status)) +
               " (" + strsignal(WTERMSIG(status)) + ")";
    }
    // Exit statuses 3 and 4 get their own messages; any other nonzero status is reported by
    // number.
    if (WEXITSTATUS(status) == 3) return "no memory for a picture of this size";
    if (WEXITSTATUS(status) == 4) return "the PNG could not be encoded";
    if (WEXITSTATUS(status) != 0) {
        return std::string(kProgramName) + " failed with exit status " +
               std::to_string(WEXITSTATUS(status));
    }
    return {};
}

PictureRenderer::~PictureRenderer() {
    // Only a child that was started and not yet reaped by Finish needs this. It is killed and
    // reaped, and the SIGPIPE action is restored.
    if (m_pid < 0) return;
    if (m_in >= 0) ::close(m_in);
    if (m_out >= 0) ::close(m_out);
    ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    ::sigaction(SIGPIPE, &m_oldPipe, nullptr);
}

}  // namespace tiefbild::output
