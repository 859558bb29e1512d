// Start-up of the desktop program against a bare Qt window, measured in the same run: the time
// from the start of a process to the first frame of its main window (tiefbild-startup-probe, one
// process per start), the program's window and a bare Qt editor window (a maximised QMainWindow
// with a menu and a QPlainTextEdit) taking turns; an empty QMainWindow shows the floor.
// Offscreen, and under Xvfb when it is installed (a server of its own, started for the run).
// Reports the medians of wall and processor time and their ratios (goal: at most 1.3).
//
// Usage: tiefbild-startup-bench [--runs N] [--probe PATH]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/process.h"

namespace {

using namespace tiefbild::bench;

struct Pair {
    ProcessFigure empty, bare, window;
};

// Medians over `runs` starts of each, the two taking turns so that a change in the machine's
// load falls on both.
Pair TimeStarts(const std::string& probe, const std::string& settings, int runs) {
    std::vector<double> emptyMs, emptyCpu, bareMs, bareCpu, windowMs, windowCpu;
    Pair pair;
    pair.empty.ok = pair.bare.ok = pair.window.ok = true;
    for (int i = 0; i < runs; ++i) {
        ProcessFigure empty, bare, window;
        pair.empty.ok = RunOnce({probe, "empty"}, "/dev/null", empty) && pair.empty.ok;
        pair.bare.ok = RunOnce({probe, "bare"}, "/dev/null", bare) && pair.bare.ok;
        pair.window.ok =
            RunOnce({probe, "window", settings}, "/dev/null", window) && pair.window.ok;
        emptyMs.push_back(empty.ms);
        emptyCpu.push_back(empty.cpuMs);
        bareMs.push_back(bare.ms);
        bareCpu.push_back(bare.cpuMs);
        windowMs.push_back(window.ms);
        windowCpu.push_back(window.cpuMs);
        pair.empty.peakKiB = std::max(pair.empty.peakKiB, empty.peakKiB);
        pair.bare.peakKiB = std::max(pair.bare.peakKiB, bare.peakKiB);
        pair.window.peakKiB = std::max(pair.window.peakKiB, window.peakKiB);
    }
    pair.empty.ms = Median(emptyMs);
    pair.empty.cpuMs = Median(emptyCpu);
    pair.bare.ms = Median(bareMs);
    pair.bare.cpuMs = Median(bareCpu);
    pair.window.ms = Median(windowMs);
    pair.window.cpuMs = Median(windowCpu);
    return pair;
}

void PrintPair(const char* platform, const Pair& p) {
    const auto row = [platform](const char* what, const ProcessFigure& f) {
        if (!f.ok) {
            std::printf("  %-10s %-22s %10s\n", platform, what, "failed");
            return;
        }
        std::printf("  %-10s %-22s %10.1f %10.1f %14ld\n", platform, what, f.ms, f.cpuMs,
                    f.peakKiB);
    };
    row("empty QMainWindow", p.empty);
    row("bare editor window", p.bare);
    row("tiefbild window", p.window);
    if (p.bare.ok && p.window.ok) {
        std::printf("  %-10s %-22s %10.2f %10.2f   (goal: at most 1.3)\n", platform,
                    "ratio window / bare", p.window.ms / p.bare.ms, p.window.cpuMs / p.bare.cpuMs);
    }
}

// An Xvfb server of its own: its pid and display name, or nothing when there is no Xvfb.
struct Server {
    pid_t pid;
    std::string display;
};

std::optional<Server> StartXvfb() {
    const char* xvfb = "/usr/bin/Xvfb";
    if (access(xvfb, X_OK) != 0) return std::nullopt;
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        const std::string fd = std::to_string(fds[1]);
        execl(xvfb, xvfb, "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
              "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes its display number when it is ready for clients.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    return Server{pid, ":" + number};
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    std::string probe = TIEFBILD_STARTUP_PROBE;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--runs") {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--probe") {
            probe = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: tiefbild-startup-bench [--runs N] [--probe PATH]\n");
            return 2;
        }
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tiefbild-startup-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string settings = (dir / "tiefbild.ini").string();

    std::printf("Start to first frame of the main window, median of %d starts each\n", runs);
    std::printf("  %-10s %-22s %10s %10s %14s\n", "platform", "window", "wall ms", "cpu ms",
                "peak RSS KiB");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The first start of each fills the disk cache and writes the settings file.
    TimeStarts(probe, settings, 1);
    const Pair offscreen = TimeStarts(probe, settings, runs);
    PrintPair("offscreen", offscreen);
    bool ok = offscreen.bare.ok && offscreen.window.ok;

    if (const std::optional<Server> server = StartXvfb()) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("DISPLAY", server->display.c_str(), 1);
        TimeStarts(probe, settings, 1);
        const Pair xvfb = TimeStarts(probe, settings, runs);
        PrintPair("Xvfb", xvfb);
        ok = ok && xvfb.bare.ok && xvfb.window.ok;
        kill(server->pid, SIGTERM);
        waitpid(server->pid, nullptr, 0);
    } else {
        std::printf("  Xvfb not found; install the Debian package xvfb to measure under X\n");
    }
    std::filesystem::remove_all(dir);
    return ok ? 0 : 1;
}
