// tiefbild-map's output as the command writes it, where its parts are tested apart elsewhere: the
// margin given reaches the map drawn, and pictures the reader would take wrongly are refused
// with one line naming the file and the reason.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/mapcommand.h"
#include "tests/cli/runcommand.h"

namespace tiefbild::cli {
namespace {

namespace fs = std::filesystem;

RunResult RunTiefbildMap(const std::vector<std::string>& args) {
    return RunCapturing(
        [&](std::FILE* in, std::FILE* out, std::FILE* err) { return RunMap(args, in, out, err); },
        "");
}

// The first and the last column that holds a letter.
std::pair<int, int> LetterColumns(const std::string& map) {
    int first = 1 << 20, last = -1;
    std::size_t start = 0;
    while (start < map.size()) {
        const std::size_t end = map.find('\n', start);
        const std::string row = map.substr(start, end - start);
        const std::size_t left = row.find_first_not_of('0'), right = row.find_last_not_of('0');
        if (left != std::string::npos) {
            first = std::min(first, static_cast<int>(left));
            last = std::max(last, static_cast<int>(right));
        }
        start = end + 1;
    }
    return {first, last};
}

TEST(MapOutput, TheMarginGivenLeavesThatManyColumnsAtEachSide) {
    const struct Case {
        std::vector<std::string> args;
        int columns, margin;  // the margin the map shows
    } cases[] = {
        {{"--text", "HALLO"}, 64, 15},  // the default
        {{"--text", "HALLO", "--margin", "0"}, 64, 0},
        {{"--text", "HALLO", "--margin", "1"}, 64, 1},
        {{"--text", "HALLO", "--margin", "6"}, 64, 6},
        {{"--text", "HALLO", "--margin", "16"}, 64, 16},
        {{"--text", "HALLO", "--margin", "9", "--columns", "40"}, 40, 9},
        // At most a quarter of the columns at each side.
        {{"--text", "HALLO", "--margin", "14", "--columns", "40"}, 40, 10},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) shown += arg + " ";
        SCOPED_TRACE(shown);
        const RunResult run = RunTiefbildMap(c.args);
        ASSERT_EQ(run.exit, kExitOk) << run.err;
        ASSERT_EQ(run.out.find('\n'), static_cast<std::size_t>(c.columns));
        const auto [first, last] = LetterColumns(run.out);
        EXPECT_EQ(first, c.margin);
        EXPECT_EQ(last, c.columns - 1 - c.margin);
    }
}

TEST(MapOutput, PicturesReadWronglyAreRefusedInOneLine) {
    const fs::path dir =
        fs::temp_directory_path() / ("tiefbild-mapout-" + std::to_string(getpid()));
    fs::create_directories(dir);
    QImage gray(64, 64, QImage::Format_Grayscale8);
    gray.fill(128);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "jpeg").write(gray));
    QByteArray huge = jpeg;
    const qsizetype frame = huge.indexOf("\xFF\xC0");
    // 65,500 pixels each way, the most a JPEG may have.
    for (const int at : {5, 7}) {
        huge[frame + at] = static_cast<char>(0xFF);
        huge[frame + at + 1] = static_cast<char>(0xDC);
    }
    const struct Case {
        const char* name;
        QByteArray bytes;
        std::string reason;
    } cases[] = {
        {"cut.jpg", jpeg.left(jpeg.size() - 4),
         "cannot read the picture: the JPEG data ends before the picture does (a cut file)"},
        {"huge.jpg", huge,
         "the picture is too large to read (65500 x 65500 pixels would take more than 256 MiB "
         "even read at 1/8 of its size)"},
        {"percent.svg",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">)"
         R"(<rect width="100%" height="100%" fill="white"/></svg>)",
         "cannot read the picture: the SVG gives positions or sizes in percent, which are not "
         "read right; give them in pixels, or convert the picture to PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / c.name;
        std::ofstream(file, std::ios::binary).write(c.bytes.constData(), c.bytes.size());
        const RunResult run = RunTiefbildMap({file.string()});
        EXPECT_EQ(run.exit, kExitIo);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tiefbild-map: " + file.string() + ": " + c.reason + "\n");
    }
    fs::remove_all(dir);
}

// The map tool names the backup an earlier save cut off by a crash left, as the builder does.
TEST(MapOutput, NamesTheBackupAnEarlierCutOffSaveLeft) {
    const fs::path dir =
        fs::temp_directory_path() / ("tiefbild-mapbak-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);  // its pid now belongs to no process
    const fs::path file = dir / "hi.txt";
    const fs::path backup = dir / (".hi.txt.tiefbild-" + std::to_string(child) + ".bak");
    std::ofstream(backup) << "old whole";
    const RunResult run = RunTiefbildMap({"--text", "HI", "-o", file.string()});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.err, "tiefbild-map: an earlier save of " + file.string() +
                           " was cut off; the content from before it is kept in " +
                           backup.string() + "\n");
    EXPECT_TRUE(fs::exists(file));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tiefbild::cli
