// Reports how fast the engine builds a large depth map (also as tiefbild-build writes it: rows
// to UTF-8 lines, goal 1 GB/s of output), how fast tiefbild-build runs end to end
// compared with aa3d on the same map and output width, and the peak memory of tiefbild-build on a
// map and on one four times larger (it streams, so the two should be about equal); the same for
// the web page of --html against the plain lines; then the time and peak memory of
// tiefbild-build --reveal on stereograms of 1 MB and of 100 MB (it streams as well, so its peak
// memory should not grow with the input), and on 100 MB of another generator's kind of text:
// lines of 200 Cyrillic letters (two bytes each in UTF-8) repeating every 24 columns. Last, the
// pictures: PNG (drawn by tiefbild-picture, whose memory counts with the builder's) and SVG of a
// map of 500 rows, and SVG of 50,000 rows from a file (read twice, so memory stays flat) and
// from a pipe (the map held, 64 bytes a row).
//
// Usage: tiefbild-bench [--runs N] [--rows N] [--reveal-mb N] [--aa3d PATH] [--build PATH]

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/process.h"
#include "engine/builder.h"
#include "engine/depthmap.h"
#include "text/cp1252.h"

namespace {

namespace engine = tiefbild::engine;
using namespace tiefbild::bench;

// Rows of 64 random digits; lineEnd separates and ends the lines, as the program saves them.
std::string RandomDigitMap(std::size_t rows, std::string_view lineEnd, std::uint64_t seed) {
    engine::SeededRandom random(seed);
    std::string map;
    map.reserve(rows * (engine::kRowCells + lineEnd.size()));
    for (std::size_t r = 0; r < rows; ++r) {
        for (int c = 0; c < engine::kRowCells; ++c) {
            map += static_cast<char>('0' + static_cast<int>(random.Next() * 10));
        }
        map += lineEnd;
    }
    return map;
}

// Processor time of this thread: on a loaded machine the wall time says more about the others.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct EngineFigure {
    double ms;
    std::size_t outputBytes;
};

EngineFigure TimeEngine(const std::string& map, std::string_view word, int runs) {
    std::vector<double> times;
    std::size_t bytes = 0;
    for (int i = 0; i < runs; ++i) {
        engine::SeededRandom random(static_cast<std::uint64_t>(i) + 1);
        const double start = ThreadCpuMs();
        const std::string out = engine::BuildStereogram(map, word, random);
        times.push_back(ThreadCpuMs() - start);
        bytes = out.size();
    }
    return {Median(times), bytes};
}

// The engine as tiefbild-build drives it: rows from the reader, each line built straight into
// UTF-8 in a 64 KiB buffer that is reused as the program's output buffer is.
EngineFigure TimeEngineUtf8(const std::string& map, int runs) {
    std::vector<double> times;
    std::size_t bytes = 0;
    const auto& forms = tiefbild::text::Cp1252Utf8Forms();
    std::vector<char> buffer(std::size_t{64} * 1024);
    for (int i = 0; i < runs; ++i) {
        engine::SeededRandom random(static_cast<std::uint64_t>(i) + 1);
        engine::LineBuilder builder("", random);
        std::size_t used = 0, written = 0;
        const double start = ThreadCpuMs();
        engine::RowReader reader([&](const std::array<char, engine::kRowCells>& row) {
            if (used + 3 * engine::kMaxBuiltLine + 8 > buffer.size()) {
                written += used;
                used = 0;
            }
            used += static_cast<std::size_t>(builder.BuildLine(row, forms, buffer.data() + used));
            buffer[used++] = '\n';
        });
        reader.Feed(map);
        reader.Finish();
        times.push_back(ThreadCpuMs() - start);
        bytes = written + used;
    }
    return {Median(times), bytes};
}

// Written line by line, so that the benchmark itself stays small until the processes have run:
// a forked child starts with a copy of the parent's heap, and that would count in its peak RSS.
void WriteMapFile(const std::filesystem::path& path, std::size_t rows, std::uint64_t seed) {
    engine::SeededRandom random(seed);
    std::ofstream file(path, std::ios::binary);
    char line[engine::kRowCells + 1];
    for (std::size_t r = 0; r < rows; ++r) {
        for (int c = 0; c < engine::kRowCells; ++c) {
            line[c] = static_cast<char>('0' + static_cast<int>(random.Next() * 10));
        }
        line[engine::kRowCells] = '\n';
        file.write(line, sizeof line);
    }
}

// A stereogram as tiefbild-build writes it (UTF-8, LF) of at least `bytes` bytes, built from a
// map of sloping bands and steps, so that reveal meets forced columns, open ones and edges.
// Written line by line, as WriteMapFile.
void WriteStereogramFile(const std::filesystem::path& path, std::size_t bytes, std::uint64_t seed) {
    engine::SeededRandom random(seed);
    engine::LineBuilder builder("", random);
    std::ofstream file(path, std::ios::binary);
    std::array<char, engine::kRowCells> row;
    char line[engine::kMaxLine];
    std::size_t written = 0;
    for (std::size_t r = 0; written < bytes; ++r) {
        for (int c = 0; c < engine::kRowCells; ++c) {
            row[static_cast<std::size_t>(c)] =
                static_cast<char>('0' + (static_cast<std::size_t>(c) / 8 + r / 40) % 10);
        }
        const std::string utf8 = tiefbild::text::Cp1252ToUtf8(
            std::string_view(line, static_cast<std::size_t>(builder.BuildLine(row, line))));
        file << utf8 << '\n';
        written += utf8.size() + 1;
    }
}

// Text another generator could have made, of at least `bytes` bytes: lines of 200 characters of
// 32 Cyrillic letters, each a copy of the one 24 columns to its left, or 21 in a band of steps.
void WriteWideStereogramFile(const std::filesystem::path& path, std::size_t bytes,
                             std::uint64_t seed) {
    engine::SeededRandom random(seed);
    std::ofstream file(path, std::ios::binary);
    constexpr int kWidth = 200, kPeriod = 24;
    std::u32string line(kWidth, U' ');
    std::size_t written = 0;
    for (std::size_t r = 0; written < bytes; ++r) {
        std::string utf8;
        for (int j = 0; j < kWidth; ++j) {
            const int k = j - kPeriod - 1;
            const int d = k >= 40 && k < 120 && (r / 20) % 2 == 1 ? 3 : 0;
            line[static_cast<std::size_t>(j)] =
                j < kPeriod ? U'\u0430' + static_cast<char32_t>(random.Next() * 32)
                            : line[static_cast<std::size_t>(j - kPeriod + d)];
            const char32_t c = line[static_cast<std::size_t>(j)];
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
        file << utf8 << '\n';
        written += utf8.size() + 1;
    }
}

void PrintProcessRow(const char* command, const char* map, const ProcessFigure& f) {
    if (!f.ok) {
        std::printf("  %-32s %-5s %10s\n", command, map, "failed");
        return;
    }
    std::printf("  %-32s %-5s %10.1f %10.1f %14ld\n", command, map, f.ms, f.cpuMs, f.peakKiB);
}

struct Options {
    int runs = 7;
    std::size_t rows = 50'000;
    std::size_t revealMegabytes = 100;
    std::string aa3d = "/usr/bin/aa3d";
    std::string build = TIEFBILD_BUILD_EXE;
};

// False, after printing the usage, on an option it does not know.
bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--runs") {
            options.runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--rows") {
            options.rows = static_cast<std::size_t>(std::max(1L, std::atol(argv[i + 1])));
        } else if (option == "--reveal-mb") {
            options.revealMegabytes =
                static_cast<std::size_t>(std::max(2L, std::atol(argv[i + 1])));
        } else if (option == "--aa3d") {
            options.aa3d = argv[i + 1];
        } else if (option == "--build") {
            options.build = argv[i + 1];
        } else {
            std::fprintf(
                stderr,
                "usage: tiefbild-bench [--runs N] [--rows N] [--reveal-mb N] [--aa3d PATH] "
                "[--build PATH]\n");
            return false;
        }
    }
    return true;
}

struct ProcessFigures {
    bool haveAa3d = false;
    ProcessFigure floor, buildSmall, buildLarge, htmlSmall, htmlLarge, aaSmall, aaLarge;
    ProcessFigure revealSmall, revealLarge, revealWide;
    ProcessFigure svg500, png500, svg50k, svg50kPipe, plain50k;
};

// The processes run first, while this process is still small (see WriteMapFile). The files use LF
// line ends, which both programs read as lines; both get the map on standard input.
ProcessFigures RunProcesses(const Options& options, const std::filesystem::path& dir) {
    const int runs = options.runs;
    const std::filesystem::path small = dir / "map.txt";
    const std::filesystem::path large = dir / "map-4x.txt";
    WriteMapFile(small, options.rows, 1);
    WriteMapFile(large, options.rows * 4, 2);

    ProcessFigures f;
    const std::vector<std::string> buildArgs = {options.build, "--seed", "1"};
    const std::vector<std::string> aaArgs = {options.aa3d, "-w", "80"};
    f.haveAa3d = access(options.aa3d.c_str(), X_OK) == 0;
    f.floor = TimeProcess({"/bin/true"}, small, runs);
    f.buildSmall = TimeProcess(buildArgs, small, runs);
    f.buildLarge = TimeProcess(buildArgs, large, runs);
    const std::vector<std::string> htmlArgs = {options.build, "--seed", "1", "--html"};
    f.htmlSmall = TimeProcess(htmlArgs, small, runs);
    f.htmlLarge = TimeProcess(htmlArgs, large, runs);
    if (f.haveAa3d) {
        f.aaSmall = TimeProcess(aaArgs, small, runs);
        f.aaLarge = TimeProcess(aaArgs, large, runs);
    }
    // Reveal takes some tens of microseconds a line, so the large stereogram runs once.
    const std::filesystem::path stereoSmall = dir / "stereogram-1mb.txt";
    const std::filesystem::path stereoLarge = dir / "stereogram-large.txt";
    WriteStereogramFile(stereoSmall, 1'000'000, 3);
    WriteStereogramFile(stereoLarge, options.revealMegabytes * 1'000'000, 4);
    const std::vector<std::string> revealArgs = {options.build, "--reveal"};
    f.revealSmall = TimeProcess(revealArgs, stereoSmall, runs);
    f.revealLarge = TimeProcess(revealArgs, stereoLarge, 1);
    std::filesystem::remove(stereoLarge);
    WriteWideStereogramFile(stereoLarge, options.revealMegabytes * 1'000'000, 5);
    f.revealWide = TimeProcess(revealArgs, stereoLarge, 1);
    std::filesystem::remove(stereoLarge);

    const std::filesystem::path map500 = dir / "map-500.txt";
    const std::filesystem::path map50k = dir / "map-50000.txt";
    WriteMapFile(map500, 500, 6);
    WriteMapFile(map50k, 50'000, 7);
    f.svg500 = TimeProcess({options.build, "--seed", "1", "--svg"}, map500, runs);
    f.png500 = TimeProcess({options.build, "--seed", "1", "--png"}, map500, runs);
    f.plain50k = TimeProcess({options.build, "--seed", "1"}, map50k, runs);
    f.svg50k = TimeProcess({options.build, "--seed", "1", "--svg"}, map50k, runs);
    f.svg50kPipe = TimeProcess({"/bin/sh", "-c", "cat | '" + options.build + "' --seed 1 --svg"},
                               map50k, runs);
    return f;
}

void PrintEngineTable(const std::string& crlfMap, std::size_t rows, int runs) {
    std::printf("(a) engine on the map in memory (processor time of this thread)\n");
    std::printf("  %-36s %10s %10s %10s %12s\n", "mode", "time ms", "map MB/s", "out MB/s",
                "rows/s");
    const auto row = [&](const char* mode, const EngineFigure& f) {
        std::printf("  %-36s %10.2f %10.1f %10.1f %12.0f\n", mode, f.ms,
                    static_cast<double>(crlfMap.size()) / 1e3 / f.ms,
                    static_cast<double>(f.outputBytes) / 1e3 / f.ms,
                    static_cast<double>(rows) / f.ms * 1e3);
    };
    row("BuildStereogram, random characters", TimeEngine(crlfMap, "", runs));
    row("BuildStereogram, word of 12", TimeEngine(crlfMap, "ABCDEFGHIJKL", runs));
    row("rows to UTF-8 lines, random (goal 1000)", TimeEngineUtf8(crlfMap, runs));
}

void PrintEndToEndTable(const std::string& aa3d, const ProcessFigures& f) {
    std::printf("\n(b) end to end, map (LF line ends) on standard input, output to /dev/null\n");
    std::printf("  %-32s %-5s %10s %10s %14s\n", "command", "map", "wall ms", "cpu ms",
                "peak RSS KiB");
    PrintProcessRow("/bin/true (floor)", "1x", f.floor);
    PrintProcessRow("tiefbild-build --seed 1", "1x", f.buildSmall);
    PrintProcessRow("tiefbild-build --seed 1", "4x", f.buildLarge);
    PrintProcessRow("tiefbild-build --seed 1 --html", "1x", f.htmlSmall);
    PrintProcessRow("tiefbild-build --seed 1 --html", "4x", f.htmlLarge);
    if (f.haveAa3d) {
        PrintProcessRow("aa3d -w 80", "1x", f.aaSmall);
        PrintProcessRow("aa3d -w 80", "4x", f.aaLarge);
    } else {
        std::printf("  %s not found; install the Debian package aa3d to compare\n", aa3d.c_str());
    }
}

void PrintEndToEndRatios(const ProcessFigures& f) {
    std::printf("\n");
    if (f.buildSmall.ok && f.aaSmall.ok) {
        std::printf("tiefbild-build against aa3d (goal: at least 10 times as fast by cpu time)\n");
        std::printf("  1x map: %.1f times by wall time, %.1f times by cpu time\n",
                    f.aaSmall.ms / f.buildSmall.ms, f.aaSmall.cpuMs / f.buildSmall.cpuMs);
        if (f.aaLarge.ok && f.buildLarge.ok) {
            std::printf("  4x map: %.1f times by wall time, %.1f times by cpu time\n",
                        f.aaLarge.ms / f.buildLarge.ms, f.aaLarge.cpuMs / f.buildLarge.cpuMs);
        }
    }
    if (f.buildSmall.ok && f.buildLarge.ok) {
        std::printf(
            "peak RSS of tiefbild-build, 4x map / 1x map: %.2f (streaming keeps it flat)\n",
            static_cast<double>(f.buildLarge.peakKiB) / static_cast<double>(f.buildSmall.peakKiB));
    }
    if (f.buildSmall.ok && f.htmlSmall.ok && f.htmlLarge.ok) {
        std::printf(
            "--html against plain lines (goal: at most 1.5 times the time, memory flat)\n"
            "  1x map: %.2f times by wall time, %.2f times by cpu time; peak RSS 4x / 1x: "
            "%.2f\n",
            f.htmlSmall.ms / f.buildSmall.ms, f.htmlSmall.cpuMs / f.buildSmall.cpuMs,
            static_cast<double>(f.htmlLarge.peakKiB) / static_cast<double>(f.htmlSmall.peakKiB));
    }
}

void PrintRevealTable(std::size_t revealMegabytes, const ProcessFigures& f) {
    std::printf(
        "\n(c) tiefbild-build --reveal, output to /dev/null: a random-mode stereogram of this "
        "program (80 columns, UTF-8, LF),\n    and 200-column lines of Cyrillic letters "
        "(period 24, as another generator could make them)\n");
    std::printf("  %-28s %-9s %10s %10s %14s %10s %10s\n", "command", "input", "wall ms", "cpu ms",
                "peak RSS KiB", "MB/s wall", "MB/s cpu");
    const std::string largeLabel = std::to_string(revealMegabytes) + "MB";
    const std::string wideLabel = largeLabel + " wide";
    const auto row = [](const char* label, double megabytes, const ProcessFigure& p) {
        if (!p.ok) {
            std::printf("  %-28s %-9s %10s\n", "tiefbild-build --reveal", label, "failed");
            return;
        }
        std::printf("  %-28s %-9s %10.1f %10.1f %14ld %10.1f %10.1f\n", "tiefbild-build --reveal",
                    label, p.ms, p.cpuMs, p.peakKiB, megabytes / p.ms * 1e3,
                    megabytes / p.cpuMs * 1e3);
    };
    row("1MB", 1.0, f.revealSmall);
    row(largeLabel.c_str(), static_cast<double>(revealMegabytes), f.revealLarge);
    row(wideLabel.c_str(), static_cast<double>(revealMegabytes), f.revealWide);
    if (f.revealSmall.ok && f.revealLarge.ok) {
        std::printf(
            "peak RSS of --reveal, %s / 1 MB: %.2f (streaming keeps it flat); goal: at least 20 "
            "MB/s on one core\n",
            largeLabel.c_str(),
            static_cast<double>(f.revealLarge.peakKiB) /
                static_cast<double>(f.revealSmall.peakKiB));
    }
}

void PrintPictureTable(const ProcessFigures& f) {
    std::printf("\n(d) pictures, random digits on standard input, output to /dev/null\n");
    std::printf("  %-32s %-11s %10s %10s %14s\n", "command", "map", "wall ms", "cpu ms",
                "peak KiB");
    const struct {
        const char* command;
        const char* map;
        const ProcessFigure& figure;
    } rows[] = {
        {"tiefbild-build --seed 1 --svg", "500 rows", f.svg500},
        {"tiefbild-build --seed 1 --png", "500 rows", f.png500},
        {"tiefbild-build --seed 1", "50000 rows", f.plain50k},
        {"tiefbild-build --seed 1 --svg", "50000 rows", f.svg50k},
        {"cat | tiefbild-build --svg", "50000 rows", f.svg50kPipe},
    };
    for (const auto& row : rows) {
        if (!row.figure.ok) {
            std::printf("  %-32s %-11s %10s\n", row.command, row.map, "failed");
            continue;
        }
        std::printf("  %-32s %-11s %10.1f %10.1f %14ld\n", row.command, row.map, row.figure.ms,
                    row.figure.cpuMs, row.figure.peakKiB);
    }
    std::printf("  (PNG: tiefbild-picture's memory included; the pipe: cat and sh included)\n");
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) return 2;

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tiefbild-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const ProcessFigures f = RunProcesses(options, dir);

    const std::string crlfMap = RandomDigitMap(options.rows, "\r\n", 1);
    std::printf("Tiefbild benchmark, median of %d runs\n", options.runs);
    std::printf(
        "map: %zu rows x 64 random digits (%.2f MB with CR LF line ends); 4x map: %zu rows\n\n",
        options.rows, static_cast<double>(crlfMap.size()) / 1e6, options.rows * 4);
    PrintEngineTable(crlfMap, options.rows, options.runs);
    PrintEndToEndTable(options.aa3d, f);
    PrintEndToEndRatios(f);
    PrintRevealTable(options.revealMegabytes, f);
    PrintPictureTable(f);
    std::filesystem::remove_all(dir);
    return f.buildSmall.ok && f.buildLarge.ok && f.htmlSmall.ok && f.htmlLarge.ok &&
                   f.revealSmall.ok && f.revealLarge.ok
               ? 0
               : 1;
}
