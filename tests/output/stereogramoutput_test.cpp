// The outputs library as the window uses it: given the lines tiefbild-build built, each form
// writes exactly the builder's bytes; the PNG drawn in-process has the helper's pixels; the sinks
// keep a file as it was until everything is written.
#include "output/stereogramoutput.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/pngdrawing.h"
#include "output/sink.h"
#include "tests/cli/failingoutput.h"
#include "tests/cli/runcommand.h"
#include "text/cp1252.h"

namespace tiefbild::output {
namespace {

namespace fs = std::filesystem;

// The height map the builder reads on standard input: four rows of ten characters, which is why
// every built stereogram in these tests has four lines.
const std::string kMap = "0000000000\n0004444000\n0004994000\n0000000000\n";

// The builder's plain lines for these options, as the Windows-1252 lines the window shows.
std::vector<std::string> BuiltLines(std::vector<std::string> options) {
    // Only the builder's standard output is kept, and it is UTF-8, so each line is converted to
    // the window's code page below.
    const std::string utf8 = cli::RunCommand(options, kMap).out;
    std::vector<std::string> lines;
    // Each '\n' ends one line and is not kept, so output that ends in a newline yields no empty
    // last line.
    for (std::size_t start = 0; start < utf8.size();) {
        const std::size_t end = utf8.find('\n', start);
        // A line holding any character Windows-1252 lacks is replaced as a whole by a lone "?".
        lines.push_back(text::Utf8ToCp1252(utf8.substr(start, end - start)).value_or("?"));
        start = end + 1;
    }
    return lines;
}

// Drives an output the way the window does: Begin, one Line call per line, Finish, all into an
// in-memory sink whose bytes are returned. A failed Begin or Finish is reported with the output's
// Problem text but does not stop the test, so whatever was written is still compared. The drawer
// stays null for forms that draw nothing; the PNG test passes one.
std::string Write(Form form, const StereogramFacts& facts, const std::vector<std::string>& lines,
                  PngDrawer* drawer = nullptr) {
    StringSink sink;
    const auto out = MakeOutput(form, facts, sink, drawer);
    EXPECT_TRUE(out->Begin()) << out->Problem();
    for (const std::string& line : lines) out->Line(line);
    EXPECT_TRUE(out->Finish()) << out->Problem();
    return sink.Bytes();
}

// Each case builds the lines once with the seed and its line options, then runs the builder again
// with the form options added; that whole output must equal what MakeOutput writes from the same
// lines. The fixed seed keeps the two runs' lines the same.
TEST(StereogramOutput, EachFormWritesTheBuildersBytesForItsLines) {
    struct Case {
        const char* name;
        Form form;
        std::vector<std::string> lineOptions;  // besides --seed 3: what shapes the lines
        std::vector<std::string> formOptions;  // what shapes the form alone
        StereogramFacts facts;                 // columns and rows are filled in below
    } cases[] = {
        {"text", Form::Text, {}, {}, {}},
        {"text, CR LF", Form::Text, {}, {"--crlf"}, {.crlf = true}},
        {"page, German, crossed, titled",
         Form::Page,
         {"--cross"},
         {"--html", "--lang", "de", "--title", "A & B"},
         {.crossed = true, .title = "A & B", .language = PageLanguage::German}},
        {"page without dots, CR LF",
         Form::Page,
         {},
         {"--html", "--no-guides", "--crlf", "--lang", "en"},
         {.guides = false, .crlf = true}},
        {"SVG, dark, small cells",
         Form::Svg,
         {},
         {"--svg", "--dark", "--cell-height", "12"},
         {.dark = true, .cellHeight = 12}},
        {"SVG, period 20", Form::Svg, {"--period", "20"}, {"--svg"}, {.period = 20}},
    };
    // The loop variable is not const because each case's facts get their columns and rows filled
    // in from the lines built for it.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = {"--seed", "3"};
        options.insert(options.end(), c.lineOptions.begin(), c.lineOptions.end());
        const std::vector<std::string> lines = BuiltLines(options);
        ASSERT_EQ(lines.size(), 4u);
        // The width is the first line's length in Windows-1252 bytes, one byte per character, so a
        // line option such as --period that changes the width is picked up.
        c.facts.columns = static_cast<int>(lines.front().size());
        c.facts.rows = static_cast<int>(lines.size());
        // The form options go after the line options, so the second run sees --seed 3, then the
        // line options, then the form options.
        options.insert(options.end(), c.formOptions.begin(), c.formOptions.end());
        EXPECT_EQ(Write(c.form, c.facts, lines), cli::RunCommand(options, kMap).out);
    }
}

// The text form passes a 300-character line unsplit, writes the single byte 0xE4 as the two UTF-8
// bytes C3 A4, and ends every line with '\n'. The page form, with default facts, escapes '<' as
// &lt; and keeps the long line whole right up to the closing pre tag.
TEST(StereogramOutput, LinesLongerThanTheBuilderMakesStayWhole) {
    const std::string line(300, 'x');
    EXPECT_EQ(Write(Form::Text, {}, {line, "\xE4"}), line + "\n\xC3\xA4\n");
    const std::string page = Write(Form::Page, {}, {line + "<"});
    EXPECT_NE(page.find(line + "&lt;\n</pre>"), std::string::npos);
}

// The builder itself writes a PNG to a temporary file named after the process id. The same lines
// are then drawn in-process, both through the PNG form and directly, and each result must match
// the builder's image pixel for pixel in 8-bit grey.
TEST(StereogramOutput, InProcessPngHasTheHelpersPixels) {
    const fs::path file =
        fs::temp_directory_path() / ("tiefbild-png-" + std::to_string(::getpid()) + ".png");
    const std::string command = "'" + std::string(TIEFBILD_BUILD_EXE) +
                                "' --seed 3 --cell-height 14 --png -o '" + file.string() + "'";
    // The map goes to the builder through a write pipe to its standard input; a non-zero close
    // status means the builder failed.
    std::FILE* pipe = ::popen(command.c_str(), "w");
    ASSERT_NE(pipe, nullptr);
    std::fwrite(kMap.data(), 1, kMap.size(), pipe);
    ASSERT_EQ(::pclose(pipe), 0);
    const QImage helper(QString::fromStdString(file.string()));
    // The file is removed before the null check, so it is not left behind when loading fails.
    fs::remove(file);
    ASSERT_FALSE(helper.isNull());

    const std::vector<std::string> lines = BuiltLines({"--seed", "3"});
    const StereogramFacts facts{.columns = static_cast<int>(lines.front().size()),
                                .rows = static_cast<int>(lines.size()),
                                .cellHeight = 14};
    QtPngDrawer drawer;
    const std::string png = Write(Form::Png, facts, lines, &drawer);
    const QImage inProcess = QImage::fromData(reinterpret_cast<const uchar*>(png.data()),
                                              static_cast<int>(png.size()), "PNG");
    ASSERT_FALSE(inProcess.isNull());
    // Converting both to greyscale first means a difference in the decoders' pixel formats cannot
    // fail the comparison.
    EXPECT_EQ(inProcess.convertToFormat(QImage::Format_Grayscale8),
              helper.convertToFormat(QImage::Format_Grayscale8));
    // Drawing from LayoutOf(facts) directly, with no PNG encoding and decoding, must give the same
    // pixels too.
    EXPECT_EQ(DrawStereogram(LayoutOf(facts), lines).convertToFormat(QImage::Format_Grayscale8),
              helper.convertToFormat(QImage::Format_Grayscale8));
}

// Each test gets a fresh directory under the temp folder, named by process id. It is removed first
// in case an earlier run left it behind, and removed again at teardown.
class Sinks : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("tiefbild-sink-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // Reads in binary mode so the bytes come back with no line-end translation.
    static std::string Bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path m_dir;
};

// A sink destroyed without Finish leaves the old contents. Writes made before Finish cannot be
// seen in the file, and only Finish puts the new bytes in its place.
TEST_F(Sinks, AFileIsReplacedOnlyWhenFinished) {
    const fs::path file = m_dir / "page.html";
    // The unnamed ofstream writes "old" and closes at the end of this statement, before any sink
    // opens the file.
    std::ofstream(file) << "old";
    {
        FileSink dropped(document::Disk(), file);
        // The block ends with this sink destroyed unfinished.
        ASSERT_TRUE(dropped.Write("new, never finished"));
    }
    EXPECT_EQ(Bytes(file), "old");
    FileSink sink(document::Disk(), file);
    ASSERT_TRUE(sink.Write("new "));
    ASSERT_TRUE(sink.Write("bytes"));
    EXPECT_EQ(Bytes(file), "old");
    ASSERT_TRUE(sink.Finish());
    EXPECT_EQ(Bytes(file), "new bytes");
    EXPECT_EQ(fs::directory_iterator(m_dir)->path(), file);  // nothing left beside it
}

TEST_F(Sinks, FailuresTellWhenAndWhy) {
    // With a directory as the target, the failure is known at construction rather than while
    // writing, and every later Write or Finish refuses.
    FileSink folder(document::Disk(), m_dir);
    ASSERT_TRUE(folder.Failure().has_value());
    EXPECT_FALSE(folder.FailedWhileWriting());
    EXPECT_FALSE(folder.Write("x"));
    EXPECT_FALSE(folder.Finish());

    // Going by the checks below, a stream that takes four bytes and then fails with ENOSPC, which
    // the sink reports as the disk-full error number.
    cli::FailingOutput full(4);
    StreamSink stream(full.Stream());
    EXPECT_TRUE(stream.Write("1234"));
    EXPECT_FALSE(stream.Write("5"));
    EXPECT_TRUE(stream.FailedWhileWriting());
    EXPECT_EQ(stream.FailureErrno(), ENOSPC);
    EXPECT_EQ(stream.Failure()->number, document::kErrDiskFull);
    EXPECT_FALSE(stream.Write("6"));  // nothing more once failed
    EXPECT_EQ(full.Taken(), "1234");
    EXPECT_EQ(full.WritesAfterFailure(), 0);
}

}  // namespace
}  // namespace tiefbild::output
