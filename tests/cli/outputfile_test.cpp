// tiefbild-build -o FILE: the output goes to FILE through the file layer's atomic writer, the
// same bytes standard output gets; what cannot be written or built is one line and a non-zero
// exit, and nothing is left behind: no temporary file, and a file that was there unchanged.
// Also the two ways a map that must be known whole is read: twice from a file, held from a pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "output/pngpicture.h"
#include "tests/cli/runcommand.h"

namespace tiefbild::cli {
namespace {

using namespace output;

namespace fs = std::filesystem;

std::string Rows(int rows, const std::string& row) {
    std::string map;
    for (int r = 0; r < rows; ++r) map += row + "\n";
    return map;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> Entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

class OutputFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("tiefbild-output-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        ::chmod(m_dir.c_str(), 0700);
        if (fs::exists(m_dir / "locked")) ::chmod((m_dir / "locked").c_str(), 0700);
        fs::remove_all(m_dir);
    }
    // The executable (PNG needs its renderer beside it) with the map on standard input.
    RunResult Run(const std::string& arguments, const std::string& map) {
        const fs::path in = m_dir / "in.map", out = m_dir / "out.bytes", err = m_dir / "err.txt";
        std::ofstream(in, std::ios::binary) << map;
        const std::string command = "'" + std::string(TIEFBILD_BUILD_EXE) + "' " + arguments +
                                    " < '" + in.string() + "' > '" + out.string() + "' 2> '" +
                                    err.string() + "'";
        const int status = std::system(command.c_str());
        RunResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Bytes(out), Bytes(err)};
        fs::remove(in);
        fs::remove(out);
        fs::remove(err);
        return result;
    }
    fs::path m_dir;
};

// Each kind of output written to a file is byte for byte what standard output gets, and a file
// that was there is replaced whole.
TEST_F(OutputFile, HoldsWhatStandardOutputGets) {
    const std::string map = Rows(30, "0000111122223333");
    const struct {
        const char* options;
        const char* name;
    } cases[] = {
        {"--seed 5", "s.txt"},
        {"--seed 5 --html --lang en", "s.html"},
        {"--seed 5 --svg", "s.svg"},
        {"--seed 5 --cross --crlf", "crossed.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const RunResult plain = Run(c.options, map);
        ASSERT_EQ(plain.exit, kExitOk) << plain.err;
        const fs::path file = m_dir / c.name;
        std::ofstream(file) << "an older and longer file than the new one would be, surely";
        const RunResult written = Run(std::string(c.options) + " -o '" + file.string() + "'", map);
        ASSERT_EQ(written.exit, kExitOk) << written.err;
        EXPECT_EQ(written.out, "");
        EXPECT_EQ(written.err, "");
        EXPECT_EQ(Bytes(file), plain.out);
    }
    // The file's ending chooses the kind where no option does; "-" is standard output.
    EXPECT_EQ(Run("--seed 5 -o '" + (m_dir / "k.SVG").string() + "'", map).exit, kExitOk);
    EXPECT_EQ(Bytes(m_dir / "k.SVG"), Run("--seed 5 --svg", map).out);
    EXPECT_EQ(Run("--seed 5 -o -", map).out, Run("--seed 5", map).out);
}

// What cannot be written or built: one line that names the file or the fault, a non-zero exit,
// nothing on standard output, and the folder as it was, a file that was there unchanged.
TEST_F(OutputFile, FailuresLeaveNothingBehind) {
    const std::string small = Rows(3, "0011");
    std::ofstream(m_dir / "kept.png") << "old picture";
    std::ofstream(m_dir / "plain") << "a file";
    fs::create_directory(m_dir / "folder");
    PngLayout layout;
    const std::string tooTall = Rows(PngMaxRows(layout) + 1, std::string(64, '0'));
    const std::string inside = m_dir.string();
    struct Case {
        const char* name;
        std::string arguments;
        const std::string& map;
        int exit;
        std::string message;  // the whole line, without "tiefbild-build: " and the line end
    };
    std::vector<Case> cases = {
        {"a folder as output", "-o '" + inside + "/folder'", small, kExitIo,
         inside + "/folder: Is a directory"},
        {"a folder as PNG output", "--png -o '" + inside + "/folder'", small, kExitIo,
         inside + "/folder: Is a directory"},
        {"a file where a folder should be", "--svg -o '" + inside + "/plain/x.svg'", small, kExitIo,
         inside + "/plain/x.svg: Not a directory"},
        {"a folder that is missing", "-o '" + inside + "/missing/x.html'", small, kExitIo,
         inside + "/missing/x.html: No such file or directory"},
        {"a device", "-o /dev/null", small, kExitIo, "/dev/null: Not a regular file"},
        {"an impossible period", "--period 41 -o '" + inside + "/kept.png'", small, kExitUsage,
         "option '--period 41': random characters repeat every 10 to 40 columns (--width 11 to "
         "41); 15 without it"},
        {"a map too tall for a PNG", "--png -o '" + inside + "/kept.png'", tooTall, kExitUsage,
         "the map's 1124 rows would make a PNG 32770 pixels high; a PNG is at most 32767, 1123 "
         "rows at --cell-height 29 (4089 at --cell-height 8): split the map, or use --svg"},
        {"a name for another kind", "--svg -o '" + inside + "/kept.png'", small, kExitUsage,
         "the name of the output file '" + inside +
             "/kept.png' asks for --png, but --svg was given; give the matching option or "
             "another name"},
    };
    if (::geteuid() != 0) {  // root may write anywhere
        fs::create_directory(m_dir / "locked");
        ::chmod((m_dir / "locked").c_str(), 0500);
        cases.push_back({"a folder it may not write", "-o '" + inside + "/locked/x.svg'", small,
                         kExitIo, inside + "/locked/x.svg: Permission denied"});
    }
    const std::set<std::string> before = Entries(m_dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult result = Run(c.arguments, c.map);
        EXPECT_EQ(result.exit, c.exit);
        EXPECT_EQ(result.out, "");
        const std::string line = "tiefbild-build: " + c.message + "\n";
        EXPECT_EQ(result.err.substr(0, line.size()), line);
        // A usage fault adds the pointer to --help, and nothing else follows.
        const bool argumentFault =
            c.message.starts_with("option") || c.message.starts_with("the name");
        EXPECT_EQ(result.err.substr(line.size()),
                  argumentFault ? "Try 'tiefbild-build --help'.\n" : "");
        EXPECT_EQ(Entries(m_dir), before);
        EXPECT_EQ(Bytes(m_dir / "kept.png"), "old picture");
    }
}

// A map that must be known whole before the first line (a picture, --cross) is read twice from a
// file and held from a pipe; both give the same bytes.
TEST_F(OutputFile, MapFromAPipeBuildsLikeTheSameFromAFile) {
    std::string map = Rows(40, "0000000000");
    map += Rows(20, "0000123456789");
    const fs::path mapFile = m_dir / "map.txt";
    std::ofstream(mapFile, std::ios::binary) << map;
    for (const char* options : {"--seed 2 --svg", "--seed 2 --cross", "--seed 2 --svg --cross"}) {
        SCOPED_TRACE(options);
        const RunResult fromFile = Run(std::string(options) + " '" + mapFile.string() + "'", "");
        const std::string piped =
            "cat '" + mapFile.string() + "' | '" + std::string(TIEFBILD_BUILD_EXE) + "' " + options;
        std::FILE* pipe = ::popen(piped.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string fromPipe;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            fromPipe.append(buffer, n);
        EXPECT_EQ(::pclose(pipe), 0);
        ASSERT_EQ(fromFile.exit, kExitOk) << fromFile.err;
        EXPECT_EQ(fromPipe, fromFile.out);
        // Every one of the 60 rows made it.
        if (std::string(options).find("--svg") != std::string::npos) {
            std::size_t lines = 0;
            for (std::size_t at = 0; (at = fromFile.out.find("<text", at)) != std::string::npos;
                 ++at)
                ++lines;
            EXPECT_EQ(lines, 60u);
        }
    }
}

// A save in place cut off by a crash leaves the old content in a backup beside the file; the
// next write to that file says where it is, and still writes.
TEST_F(OutputFile, NamesTheBackupAnEarlierCutOffSaveLeft) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);  // its pid now belongs to no process
    const fs::path file = m_dir / "out.txt";
    const fs::path backup = m_dir / (".out.txt.tiefbild-" + std::to_string(child) + ".bak");
    std::ofstream(file) << "new half";
    std::ofstream(backup) << "old whole";
    const RunResult run = Run("-o '" + file.string() + "'", Rows(2, "0000"));
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.err, "tiefbild-build: an earlier save of " + file.string() +
                           " was cut off; the content from before it is kept in " +
                           backup.string() + "\n");
    EXPECT_EQ(Bytes(backup), "old whole");
    EXPECT_NE(Bytes(file), "new half");
}

}  // namespace
}  // namespace tiefbild::cli
