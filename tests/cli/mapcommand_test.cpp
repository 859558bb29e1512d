// tiefbild-map as a command: its arguments, what it writes and where, one line on standard error
// and the right exit code for every kind of bad input, the executable on a machine without a
// display, and words that come back from a built stereogram through tiefbild-build --reveal.
#include "cli/mapcommand.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "maps/mapmaker.h"
#include "tests/cli/pictures.h"
#include "tests/cli/runcommand.h"

namespace tiefbild::cli {
namespace {

using namespace maps;

namespace fs = std::filesystem;

// Runs the command in-process through RunCapturing rather than as an executable, with `input`
// given as its standard input, and returns the exit code and both streams' text for the tests to
// check.
RunResult RunMapCommand(const std::vector<std::string>& args, const std::string& input = "") {
    return RunCapturing(
        [&](std::FILE* in, std::FILE* out, std::FILE* err) { return RunMap(args, in, out, err); },
        input);
}

// Reads the whole file byte for byte; a path that cannot be opened gives an empty string, because
// the failed stream's buffer reports end of file at once.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Each test of this fixture gets a scratch directory of its own, created in SetUp and removed with
// all it holds in TearDown, so files one test writes are gone before the next one starts.
class MapCommand : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent runs of the test binary apart; tests inside one run
        // reuse the same name one after another, which works because TearDown has removed the
        // previous directory.
        m_dir = fs::temp_directory_path() / ("tiefbild-map-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Binary mode keeps the bytes as given, and the temporary stream is flushed and closed at the
    // end of its statement, so the file is complete before its path is returned.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream((m_dir / name).string(), std::ios::binary) << bytes;
        return (m_dir / name).string();
    }
    // Stores the picture encoded in `format` and returns the full path, ready to pass as the
    // command's picture operand.
    std::string WritePicture(const std::string& name, const QImage& image, const char* format) {
        return Write(name, Encode(image, format).toStdString());
    }

    fs::path m_dir;
};

TEST(MapArguments, ParsesBothForms) {
    // Mixes the spaced form "--level 7", the joined form "--columns=40" and the short "-o"; the
    // two --text options are kept as two lines in the order given.
    ParsedMapArguments p = ParseMapArguments({"--text", "HALLO", "--text=WELT", "--level", "7",
                                              "--font", "Liberation Sans", "--columns=40", "-o",
                                              "map.txt", "--crlf", "--margin", "0", "--cross"});
    // ASSERT stops the test on a failed parse, since the option fields below would mean nothing
    // then.
    ASSERT_EQ(p.error, MapArgumentError::None);
    EXPECT_EQ(p.options.margin, 0);
    EXPECT_TRUE(p.options.cross);
    // Without --margin or --cross the options hold kDefaultTextMargin and false, which sets them
    // apart from the explicit 0 and true above.
    EXPECT_EQ(ParseMapArguments({"--text", "A"}).options.margin, kDefaultTextMargin);
    EXPECT_FALSE(ParseMapArguments({"--text", "A"}).options.cross);
    EXPECT_EQ(p.options.texts, (std::vector<std::string>{"HALLO", "WELT"}));
    EXPECT_EQ(p.options.level, 7);
    EXPECT_EQ(p.options.fontFamily, "Liberation Sans");
    EXPECT_EQ(p.options.columns, 40);
    EXPECT_EQ(p.options.outputPath, "map.txt");
    EXPECT_TRUE(p.options.crlf);

    // A bare operand is the picture; the picture-only options follow it, and --far uses the joined
    // form.
    p = ParseMapArguments({"photo.jpg", "--rows", "30", "--invert", "--near", "7", "--far=2"});
    ASSERT_EQ(p.error, MapArgumentError::None);
    EXPECT_EQ(p.options.picture, "photo.jpg");
    EXPECT_EQ(p.options.rows, 30);
    EXPECT_TRUE(p.options.invert);
    EXPECT_EQ(p.options.nearLevel, 7);
    EXPECT_EQ(p.options.farLevel, 2);
    // After "--" a name starting with '-' is taken as the picture, and a lone "-" is itself the
    // picture operand, which later tests feed from standard input.
    EXPECT_EQ(ParseMapArguments({"--", "-odd.png"}).options.picture, "-odd.png");
    EXPECT_EQ(ParseMapArguments({"-"}).options.picture, "-");
    EXPECT_TRUE(ParseMapArguments({"--help"}).options.help);
}

// Every bad command line: exit 2, nothing on standard output, one line naming the fault and the
// usage after it.
TEST(MapArguments, BadArgumentsPrintUsage) {
    // Each case pairs the arguments with the error kind the parser reports and the message
    // expected after the program name.
    const struct {
        std::vector<std::string> args;
        MapArgumentError error;
        std::string message;
    } cases[] = {
        {{}, MapArgumentError::NoInput, "nothing to draw: give --text WORDS or a picture"},
        {{"--text", ""}, MapArgumentError::EmptyText, "--text '' has no letters to draw"},
        {{"--text", "A", "--text", "  "},
         MapArgumentError::EmptyText,
         "--text '  ' has no letters to draw"},
        {{"--text"}, MapArgumentError::MissingValue, "option '--text' needs a value"},
        {{"--bogus"}, MapArgumentError::UnknownOption, "unknown option '--bogus'"},
        {{"--text", "A", "--level", "0"}, MapArgumentError::BadValue, "bad value in '--level 0'"},
        {{"--text", "A", "--level", "10"}, MapArgumentError::BadValue, "bad value in '--level 10'"},
        {{"--text", "A", "--columns", "65"},
         MapArgumentError::BadValue,
         "bad value in '--columns 65'"},
        {{"--text", "A", "--columns", "0"},
         MapArgumentError::BadValue,
         "bad value in '--columns 0'"},
        {{"--text", "A", "--columns", "12x"},
         MapArgumentError::BadValue,
         "bad value in '--columns 12x'"},
        {{"--text", "A", "--font", ""}, MapArgumentError::BadValue, "bad value in '--font '"},
        {{"p.png", "--rows", "0"}, MapArgumentError::BadValue, "bad value in '--rows 0'"},
        {{"p.png", "--near", "10"}, MapArgumentError::BadValue, "bad value in '--near 10'"},
        {{"p.png", "--far", "-1"}, MapArgumentError::BadValue, "bad value in '--far -1'"},
        {{"p.png", "--invert=yes"}, MapArgumentError::BadValue, "bad value in '--invert=yes'"},
        {{"p.png", "-o", ""}, MapArgumentError::BadValue, "bad value in '-o '"},
        {{"a.png", "b.png"},
         MapArgumentError::ExtraOperand,
         "only one picture may be given, not also 'b.png'"},
        {{"--text", "A", "p.png"},
         MapArgumentError::Conflict,
         "give either --text or a picture, not both"},
        {{"--text", "A", "--rows", "5"},
         MapArgumentError::Conflict,
         "option '--rows' works only with a picture"},
        {{"--text", "A", "--invert"},
         MapArgumentError::Conflict,
         "option '--invert' works only with a picture"},
        {{"p.png", "--level", "3"},
         MapArgumentError::Conflict,
         "option '--level' works only with --text"},
        {{"p.png", "--font", "Sans"},
         MapArgumentError::Conflict,
         "option '--font' works only with --text"},
        {{"p.png", "--margin", "3"},
         MapArgumentError::Conflict,
         "option '--margin' works only with --text"},
        {{"--text", "A", "--margin", "33"},
         MapArgumentError::BadValue,
         "bad value in '--margin 33'"},
        {{"--text", "A", "--margin", "-1"},
         MapArgumentError::BadValue,
         "bad value in '--margin -1'"},
        {{"--text", "A", "--cross=1"}, MapArgumentError::BadValue, "bad value in '--cross=1'"},
        // What was typed stays on the message's one line, in the terminal's encoding.
        {{"--bogus\n\x1B[2J"},
         MapArgumentError::UnknownOption,
         "unknown option '--bogus\\x0A\\x1B[2J'"},
        {{"p.png", "--rows", "1\xFF"}, MapArgumentError::BadValue, "bad value in '--rows 1\\xFF'"},
    };
    // Each case is checked twice: ParseMapArguments directly for the error kind, then a full run
    // for the exit code, an empty standard output and the text on standard error.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(ParseMapArguments(c.args).error, c.error);
        const RunResult run = RunMapCommand(c.args);
        EXPECT_EQ(run.exit, kExitUsage);
        EXPECT_EQ(run.out, "");
        // The usage must start on the line right after the message, so the fault is always what
        // the user reads first.
        EXPECT_TRUE(run.err.starts_with("tiefbild-map: " + c.message + "\nUsage: tiefbild-map "))
            << run.err;
        // Searching from index 1 skips the prefix at the start; finding no second one shows that a
        // single message was printed, not one per fault.
        EXPECT_EQ(run.err.find("tiefbild-map:", 1), std::string::npos) << run.err;
    }
}

TEST_F(MapCommand, PictureFailuresNameThePathAndTheReason) {
    const std::string text = Write("notes.txt", "0000\n0550\n");
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const std::string png = WritePicture("whole.png", image, "PNG");
    const std::string bytes = ReadFile(png);
    // Keeping the first half leaves the signature and header whole, so the format is recognised
    // and reading fails later in the data, giving "cannot read the picture" followed by a reason.
    const std::string cut = Write("cut.png", bytes.substr(0, bytes.size() / 2));
    const std::string missing = (m_dir / "missing.png").string();
    const std::string directory = m_dir.string();
    // 20000 x 20000 is 400 million pixels, beyond 256 MiB even at one byte each, so the size
    // claimed in the header alone decides the refusal.
    const std::string huge = Write("huge.png", PngClaiming(20000, 20000).toStdString());
    const std::string hugeJpeg = Write("huge.jpg", JpegClaiming(20000, 20000).toStdString());
    // At the default 64 columns, in cells twice as tall as wide, a 1 x 100000 picture needs 100000
    // * 64 / 2 = 3200000 rows, far past the 99999 the message names.
    const std::string thin =
        WritePicture("thin.png", QImage(1, 100000, QImage::Format_Mono), "PNG");
    // The name's bytes are not UTF-8; the message must show them as \xFF and \x9B escapes rather
    // than write them raw.
    const std::string oddName = (m_dir / "\xFF\x9B.png").string();
    const std::string oddShown = m_dir.string() + "/\\xFF\\x9B.png";
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{missing}, missing + ": No such file or directory"},
        {{directory}, directory + ": Is a directory"},
        {{text}, text + ": not a picture (no image reader knows its format)"},
        {{"-"}, "standard input: not a picture (no image reader knows its format)"},
        {{cut}, cut + ": cannot read the picture: "},
        {{huge},
         huge + ": the picture is too large to read (20000 x 20000 pixels would take "
                "more than 256 MiB, and its format cannot be read scaled down)"},
        {{png, "-o", (m_dir / "no" / "such" / "map.txt").string()},
         (m_dir / "no" / "such" / "map.txt").string() + ": "},
        // JPEG reads scaled down, but not to more rows than the picture has.
        {{hugeJpeg, "--rows", "99999"},
         hugeJpeg + ": the picture is too large to read (20000 x 20000 pixels would take "
                    "more than 256 MiB, and a map of 64 x 99999 cells needs it read at full "
                    "size; ask for fewer rows or columns)"},
        {{thin},
         thin + ": a picture of 1 x 100000 pixels keeps its shape in 3200000 rows of 64 "
                "columns, more than a map may have (99999); give --rows, or fewer --columns"},
        {{oddName}, oddShown + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // Standard input holds plain text, so the "-" case fails with "not a picture" like the
        // text file.
        const RunResult run = RunMapCommand(c.args, "plain text on standard input\n");
        EXPECT_EQ(run.exit, kExitIo);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("tiefbild-map: " + c.line)) << run.err;
        // Exactly one newline on standard error: a single line, with nothing printed before or
        // after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // Writes to /dev/full fail with "No space left on device"; where the device cannot be opened
    // the check is skipped. The streams go to RunMap directly so that its standard output is that
    // device.
    if (std::FILE* full = std::fopen("/dev/full", "w")) {
        std::FILE* in = std::tmpfile();
        std::FILE* err = std::tmpfile();
        // "HI" is valid input, so the failure can only come from writing the map, and it must
        // still give kExitIo and name standard output.
        EXPECT_EQ(RunMap({"--text", "HI"}, in, full, err), kExitIo);
        EXPECT_EQ(ReadAll(err), "tiefbild-map: standard output: No space left on device\n");
        std::fclose(in);
        std::fclose(err);
        std::fclose(full);
    }
}

// Standard input that never ends: reads zeros until it has given `limit` bytes, then ends, and
// counts what it gave.
class EndlessInput {
public:
    // fopencookie makes a read-only FILE whose reads call ReadCallback with this object as the
    // cookie; it has no write, seek or close callbacks, and the destructor closes the stream, so
    // the object must outlive every read through it.
    explicit EndlessInput(std::size_t limit) : m_limit(limit) {
        const cookie_io_functions_t functions{&EndlessInput::ReadCallback, nullptr, nullptr,
                                              nullptr};
        m_stream = fopencookie(this, "r", functions);
    }
    ~EndlessInput() { std::fclose(m_stream); }
    std::FILE* Stream() const { return m_stream; }
    std::size_t Given() const { return m_given; }

private:
    // Gives at most what is left below the limit, all zero bytes, and counts it; once the count
    // reaches the limit it returns 0, which stdio takes as end of file. With a limit of 10 and
    // reads of 8, it gives 8, then 2, then 0.
    static ssize_t ReadCallback(void* cookie, char* bytes, std::size_t size) {
        auto& self = *static_cast<EndlessInput*>(cookie);
        const std::size_t n = std::min(size, self.m_limit - self.m_given);
        std::fill(bytes, bytes + n, '\0');
        self.m_given += n;
        return static_cast<ssize_t>(n);
    }
    std::size_t m_limit;
    // The total handed out so far; the test bounds it to show the command stopped reading.
    std::size_t m_given = 0;
    std::FILE* m_stream;
};

// Found by attack: "tiefbild-map - < /dev/zero" held all of standard input until it ran out of
// memory. It stops at the reader's own limit, 256 MiB, and says so in one line.
TEST(MapCommandInput, StandardInputStopsAtThePictureLimit) {
    // The reader's limit turned from MiB into bytes.
    constexpr std::size_t kLimit = std::size_t{kAllocationLimitMiB} * 1024 * 1024;
    // A quarter more than the limit crosses it, and the input still ends there, so a command that
    // read without a bound would finish rather than run forever.
    EndlessInput zeros(kLimit + kLimit / 4);  // ends, so that an unbounded read ends too
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(RunMap({"-"}, zeros.Stream(), out, err), kExitIo);
    EXPECT_EQ(ReadAll(err),
              "tiefbild-map: standard input: the picture is too large to read (more than 256 "
              "MiB)\n");
    EXPECT_EQ(ReadAll(out), "");
    // The command may read past the limit only by one read ahead of 128 KiB; more than that means
    // it kept reading after the picture was known to be too large.
    EXPECT_LE(zeros.Given(), kLimit + 128 * 1024);  // what one read ahead takes
    std::fclose(out);
    std::fclose(err);
}

// A file whose name is not UTF-8 is opened by its bytes, as the system names it.
TEST_F(MapCommand, OpensFilesByTheBytesOfTheirNames) {
    // The same white picture is written under a plain name and under one whose bytes are not
    // UTF-8; both runs must give the same map and no message.
    QImage halves(64, 32, QImage::Format_RGB32);
    halves.fill(Qt::white);
    const std::string plain = WritePicture("plain.png", halves, "PNG");
    const std::string odd = WritePicture("\xFF\xFE name.png", halves, "PNG");
    const RunResult expected = RunMapCommand({plain});
    ASSERT_EQ(expected.exit, kExitOk);
    const RunResult run = RunMapCommand({odd});
    EXPECT_EQ(run.exit, kExitOk) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected.out);
}

TEST_F(MapCommand, WritesDigitsOnlyWhereAsked) {
    // Each column's gray equals its x, so gray rises from 0 at the left edge to 255 at the right.
    QImage ramp(256, 64, QImage::Format_RGB32);
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 64; ++y) ramp.setPixel(x, y, qRgb(x, x, x));
    }
    const std::string png = WritePicture("ramp.png", ramp, "PNG");
    const RunResult fromFile = RunMapCommand({png});
    ASSERT_EQ(fromFile.exit, kExitOk) << fromFile.err;
    EXPECT_EQ(fromFile.err, "");
    // 256 x 64 pixels in cells twice as tall as wide: 64 columns by 8 rows of digits and LF.
    EXPECT_EQ(fromFile.out.size(), 8u * 65u);
    EXPECT_EQ(fromFile.out.find_first_not_of("0123456789\n"), std::string::npos);

    // The same bytes given on standard input through "-" must give the same map as reading the
    // file.
    EXPECT_EQ(RunMapCommand({"-"}, ReadFile(png)).out, fromFile.out) << "picture on standard input";

    const RunResult crlf = RunMapCommand({png, "--crlf"});
    std::string expected;
    // Each row of the LF output is 64 digits and a newline, 65 bytes; the CRLF output is each
    // row's 64 digits followed by "\r\n".
    for (std::size_t at = 0; at < fromFile.out.size(); at += 65) {
        expected += fromFile.out.substr(at, 64) + "\r\n";
    }
    EXPECT_EQ(crlf.out, expected);

    const fs::path target = m_dir / "map.txt";
    // The target already holds other bytes, so the check shows that -o replaces the file rather
    // than appending to it, while standard output stays empty.
    Write("map.txt", "old contents");
    const RunResult toFile = RunMapCommand({png, "-o", target.string()});
    EXPECT_EQ(toFile.exit, kExitOk);
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(ReadFile(target), fromFile.out);

    // Letters at level 3 on a flat background give only '0' and '3', and at least one '3' shows
    // that letters were drawn.
    const RunResult words = RunMapCommand({"--text", "HI", "--level", "3"});
    ASSERT_EQ(words.exit, kExitOk);
    EXPECT_EQ(words.err, "");
    EXPECT_EQ(words.out.find_first_not_of("03\n"), std::string::npos);
    EXPECT_NE(words.out.find('3'), std::string::npos);
}

TEST(MapCommandHelp, HelpAndUnknownFont) {
    // --help exits 0 and writes to standard output, and its usage must name every option in the
    // list below.
    const RunResult help = RunMapCommand({"--help"});
    EXPECT_EQ(help.exit, kExitOk);
    EXPECT_TRUE(help.out.starts_with("Usage: tiefbild-map --text WORDS")) << help.out;
    for (const char* option : {"--text", "--level", "--font", "--columns", "--rows", "--invert",
                               "--near", "--far", "-o FILE", "--crlf"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    // An unknown family is not an error: the map is still drawn, the exit stays kExitOk, and
    // standard error names the family drawn in instead.
    const RunResult font = RunMapCommand({"--text", "HI", "--font", "No Such Family Xq"});
    EXPECT_EQ(font.exit, kExitOk);
    EXPECT_TRUE(
        font.err.starts_with("tiefbild-map: font 'No Such Family Xq' not found; drawn in '"))
        << font.err;
    EXPECT_FALSE(font.out.empty());
    // A run that fails says only why, not which font it drew in.
    const RunResult failed = RunMapCommand(
        {"--text", "HI", "--font", "No Such Family Xq", "-o", "/nonexistent-folder/map.txt"});
    EXPECT_EQ(failed.exit, kExitIo);
    EXPECT_EQ(failed.err, "tiefbild-map: /nonexistent-folder/map.txt: No such file or directory\n");
}

// ------------------------------------------------------------------------- the executable itself

struct ProcessResult {
    // -1 when the shell did not exit normally, such as when a signal ended it.
    int exit;
    std::string out, err;
};

ProcessResult RunShell(const std::string& command, const fs::path& dir) {
    // The command runs through the shell with standard output and error sent to files in `dir`,
    // read back once it ends; the single quotes keep each path one word.
    const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
    const int status = std::system((command + " > '" + out + "' 2> '" + err + "'").c_str());
    // WEXITSTATUS means something only after WIFEXITED holds.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

TEST_F(MapCommand, ExecutableRunsWithoutADisplay) {
    // TIEFBILD_MAP_EXE names the built executable; the quotes let its path hold spaces.
    const std::string map = std::string("'") + TIEFBILD_MAP_EXE + "'";
    // The in-process run is the reference that the executable's output must match exactly.
    const std::string expected = RunMapCommand({"--text", "HI"}).out;
    // The first environment leaves no display and no platform choice; the second asks for xcb with
    // no display to connect to. Both must run, print nothing on standard error and give the
    // reference map.
    for (const char* environment : {"env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM",
                                    "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb"}) {
        SCOPED_TRACE(environment);
        const ProcessResult run =
            RunShell(std::string(environment) + " " + map + " --text HI", m_dir);
        EXPECT_EQ(run.exit, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, expected);
    }
    const ProcessResult missing =
        RunShell("env -u DISPLAY " + map + " '" + (m_dir / "missing.png").string() + "'", m_dir);
    // A missing file run through the real executable exits 1 with the same single line as the
    // in-process run.
    EXPECT_EQ(missing.exit, 1);
    EXPECT_EQ(missing.err, "tiefbild-map: " + (m_dir / "missing.png").string() +
                               ": No such file or directory\n");
    // Every failure one line: libpng reports a broken PNG on standard error itself before it
    // hands the error to Qt, and standard input is bounded.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const std::string png = Encode(image, "PNG").toStdString();
    std::string badCrc = png, badHeader = png;
    // After the 8-byte signature come the chunk's length, its type and 13 data bytes, so the
    // header chunk's CRC sits at offsets 29 to 32 and flipping offset 30 breaks it; offset 12 is
    // the first byte of the chunk's type.
    badCrc[30] = char(badCrc[30] ^ 0xFF);  // inside the header chunk
    badHeader[12] = 'X';                   // the header chunk's type
    const struct {
        const char* name;
        std::string arguments;
        std::string line;
    } broken[] = {
        {"cut short", "'" + Write("cut.png", png.substr(0, png.size() - 20)) + "'",
         "cannot read the picture: "},
        {"bad CRC", "'" + Write("crc.png", badCrc) + "'", "cannot read the picture: "},
        {"bad header", "'" + Write("header.png", badHeader) + "'", "cannot read the picture: "},
        {"endless standard input", "- < /dev/zero",
         "standard input: the picture is too large to read (more than 256 MiB)"},
    };
    // Each broken input must exit 1 with a single line that starts with the program name and holds
    // the reason; any text the decoder wrote on its own would add a second line.
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        const ProcessResult run = RunShell(map + " " + b.arguments, m_dir);
        EXPECT_EQ(run.exit, 1);
        EXPECT_TRUE(run.err.starts_with("tiefbild-map: ")) << run.err;
        EXPECT_NE(run.err.find(b.line), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // `>&-` closes standard output before the command starts, so printing the help fails with
    // EBADF, which must be reported with exit 1.
    const ProcessResult closed = RunShell("{ " + map + " --help >&-; }", m_dir);
    EXPECT_EQ(closed.exit, 1);
    EXPECT_EQ(closed.err, "tiefbild-map: standard output: Bad file descriptor\n");

    // Without pipefail the shell gives the pipeline the status of its last command, so exit 0
    // comes from tiefbild-build, and its HTML is checked by its first line.
    const ProcessResult pipeline = RunShell(
        "env -u DISPLAY " + map + " --text HALLO | '" + TIEFBILD_BUILD_EXE + "' --html --seed 1",
        m_dir);
    EXPECT_EQ(pipeline.exit, 0);
    EXPECT_TRUE(pipeline.out.starts_with("<!DOCTYPE html>"));
}

// ------------------------------------------------------------ words back out of the stereogram

// The share of cells in the columns the stereogram reaches whose raised or flat state --reveal
// gets right: a '?' counts as wrong.
// `made` is built as it is and read with `reveal`; the rows that come out are held against
// `shown`.
double RevealedShare(const DepthRows& made, const DepthRows& shown,
                     const std::vector<std::string>& reveal) {
    std::string map;
    for (const std::string& row : made) map += row + "\n";
    // The stereogram is built in-process with a fixed seed, so every run of the test checks the
    // same picture, and its output goes straight to the reveal.
    const RunResult built = RunCommand({"--seed", "1"}, map);
    const RunResult revealed = RunCommand(reveal, built.out);
    EXPECT_EQ(built.exit, kExitOk);
    EXPECT_EQ(revealed.exit, kExitOk);
    std::vector<std::string> rows;
    // Splits the revealed output at each newline; any text after the last newline is dropped.
    for (std::size_t at = 0, end; (end = revealed.out.find('\n', at)) != std::string::npos;
         at = end + 1) {
        rows.push_back(revealed.out.substr(at, end - at));
    }
    EXPECT_EQ(rows.size(), shown.size());
    std::size_t right = 0, cells = 0;
    for (std::size_t r = 0; r < std::min(rows.size(), shown.size()); ++r) {
        for (std::size_t c = 0; c < std::min(rows[r].size(), shown[r].size()); ++c) {
            const char seen = rows[r][c];
            // Any digit but '0' counts as raised, so levels need not match, and a '?' is never
            // right. A shown '4' read as '2' counts as right; a shown '0' read as '?' counts as
            // wrong.
            const bool raised = seen != '0' && seen != '?';
            right += seen != '?' && raised == (shown[r][c] != '0');
            ++cells;
        }
    }
    // With nothing compared the share is 0 rather than a division by zero.
    return cells == 0 ? 0 : double(right) / double(cells);
}

// The plain case: the map is held against itself and read with --reveal alone.
double RevealedShare(const DepthRows& made) { return RevealedShare(made, made, {"--reveal"}); }

// A map made with --cross is the map turned round within its own levels (letters at 0 on a
// background at their level; a picture's far and near levels swapped), the map tiefbild-build
// --cross builds from, so that its plain build reads back as the map with --reveal --cross.
TEST_F(MapCommand, CrossedMapsAreTurnedRoundWithinTheirLevels) {
    // Gray x * 4 runs from 0 to 252 across the columns, so the picture reaches both ends of the
    // level range it is mapped to.
    QImage ramp(64, 8, QImage::Format_Grayscale8);
    for (int x = 0; x < 64; ++x) {
        for (int y = 0; y < 8; ++y) ramp.setPixel(x, y, qRgb(x * 4, x * 4, x * 4));
    }
    const std::string picture = WritePicture("ramp.png", ramp, "PNG");
    const struct {
        std::vector<std::string> args;
        char lowest, highest;
    } cases[] = {
        {{"--text", "HI"}, '0', '4'},
        {{"--text", "HI", "--level", "7", "--columns", "40"}, '0', '7'},
        {{picture, "--rows", "4", "--far", "2", "--near", "6"}, '2', '6'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const RunResult plain = RunMapCommand(c.args);
        std::vector<std::string> crossedArgs = c.args;
        crossedArgs.push_back("--cross");
        const RunResult crossed = RunMapCommand(crossedArgs);
        ASSERT_EQ(plain.exit, kExitOk) << plain.err;
        ASSERT_EQ(crossed.exit, kExitOk) << crossed.err;
        // Crossing changes digits only, so both maps have the same length and newlines in the same
        // places.
        ASSERT_EQ(crossed.out.size(), plain.out.size());
        std::string digits = plain.out;
        std::erase(digits, '\n');
        EXPECT_EQ(*std::min_element(digits.begin(), digits.end()), c.lowest);
        EXPECT_EQ(*std::max_element(digits.begin(), digits.end()), c.highest);
        for (std::size_t i = 0; i < plain.out.size(); ++i) {
            // Each crossed digit mirrors the plain one within its range: for the picture 2 + 6 - 3
            // gives 5, and for text at level 4 a letter cell '4' becomes '0' while the background
            // '0' becomes '4'.
            const char expected = plain.out[i] == '\n'
                                      ? '\n'
                                      : static_cast<char>(c.lowest + c.highest - plain.out[i]);
            ASSERT_EQ(crossed.out[i], expected) << "cell " << i;
        }
    }
}

// A map made with --cross, built as it is, reads back as the plain map with --reveal --cross.
TEST(MapWords, CrossedComeBackThroughCrossedReveal) {
    const RunResult plain = RunMapCommand({"--text", "HI"});
    const RunResult crossed = RunMapCommand({"--text", "HI", "--cross"});
    // Splits the command's output into rows at each newline, as DepthRows.
    const auto rows = [](const std::string& text) {
        DepthRows rows;
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos;
             at = end + 1)
            rows.push_back(text.substr(at, end - at));
        return rows;
    };
    // The crossed map is built as it is, read with --reveal --cross, and the rows that come out
    // are held against the plain map.
    const double share = RevealedShare(rows(crossed.out), rows(plain.out), {"--reveal", "--cross"});
    // The share is printed so that each run shows how close it comes to the 95% floor.
    std::printf("[ figure   ] HI crossed: %.1f%% revealed right\n", share * 100);
    EXPECT_GE(share, 0.95);
}

TEST(MapWords, ComeBackThroughRevealAlmostWhole) {
    const struct {
        const char* name;
        QStringList lines;
    } cases[] = {
        {"HI", {QStringLiteral("HI")}},
        {"two lines", {QStringLiteral("TIEF"), QStringLiteral("BILD")}},
        // The README's example: its O used to end at the stereogram's edge.
        {"HALLO", {QStringLiteral("HALLO")}},
    };
    for (const auto& c : cases) {
        // MapFromText is called directly with default options, and each QString becomes one line
        // of letters.
        const MapResult map = MapFromText(c.lines, {});
        ASSERT_EQ(map.error, MapError::None);
        const double share = RevealedShare(map.rows);
        // Default options give 64 columns, which is the width this line prints.
        std::printf("[ figure   ] %s: %.1f%% of %zu x 64 cells revealed right\n", c.name,
                    share * 100, map.rows.size());
        EXPECT_GE(share, 0.95) << c.name;
    }
}

}  // namespace
}  // namespace tiefbild::cli
