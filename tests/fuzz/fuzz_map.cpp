// Fuzzes tiefbild-map in-process: arguments made of its options, values of each kind and made-up
// strings; a picture, either one of a small set made at start in every format Qt reads here (PNG,
// JPEG, BMP, GIF, ICO, CUR, PBM, PGM, PPM, XBM, XPM, SVG, SVGZ, whatever the image plug-ins
// offer) with a few of its bytes overwritten, or the input's own bytes, given both as standard
// input and as the file "picture"; and a standard output that takes a fuzzed number of bytes and
// then fails as a full disk does, or never fails. A file named with -o is always "out.txt" in the
// working directory, so that no input writes elsewhere.
// Checked: the exit status is 0, 1 or 2. A run that fails says so in one line starting
// "tiefbild-map: " (bad arguments add the synopsis and a line pointing to --help), in printable
// UTF-8; a run whose output failed exits 1 with the line about standard output. The note on a
// missing font may come first, whatever follows. A run that succeeds says nothing else on
// standard error and writes (to standard output, or out.txt) --help its usage, or a map: rows of
// digits with the line ends asked for, all of one length, 1 to 64 columns and 1 to 99,999 rows,
// as many as --columns and --rows ask; words only at level 0 and the --level asked for, pictures
// at no level above the higher of --near and --far.
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "cli/mapcommand.h"
#include "maps/mapmaker.h"
#include "fuzzcheck.h"
#include "tests/cli/failingoutput.h"
#include "tests/cli/runcommand.h"

using namespace tiefbild;
using fuzz::Printable;

namespace {

// A picture's header and some of its data; larger inputs only make each run slower.
constexpr std::size_t kMaxInput = 2048;
constexpr std::size_t kMaxFailingOutput = 16 * 1024;

const char* const kWords[] = {
    "--text",
    "--level",
    "--font",
    "--columns",
    "--rows",
    "--invert",
    "--near",
    "--far",
    "-o",
    "--crlf",
    "--cross",
    "--margin",
    "--help",
    "-h",
    "--",
    "-",
    "picture",
    "missing.png",
    "",
    "--text=HI",
    "--rows=2",
    "--columns=3",
    "--margin=0",
    "--near=0",
    "--far=9",
    "0",
    "1",
    "2",
    "5",
    "9",
    "10",
    "40",
    "64",
    "65",
    "100000",
    "-1",
    "HI",
    "  ",
    "Tiefbild",
    "Gr\u00FC\u00DFe",
    "Liberation Sans",
    "No Such Family",
    "\x01\xFF",
    "--bogus",
};

std::string Argument(FuzzedDataProvider& in) {
    if (in.ConsumeBool())
        return kWords[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kWords) - 1)];
    return in.ConsumeRandomLengthString(16);
}

QByteArray Encoded(const QImage& image, const QByteArray& format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image) ? bytes : QByteArray();
}

std::uint32_t Crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= static_cast<std::uint8_t>(byte);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// gzip of one stored (uncompressed) deflate block, as .svgz is.
QByteArray Gzip(const QByteArray& bytes) {
    QByteArray out("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    out += char(1);  // the last block, stored
    out += char(size & 0xFF);
    out += char(size >> 8);
    out += char(~size & 0xFF);
    out += char((~size >> 8) & 0xFF);
    out += bytes;
    for (const std::uint32_t word : {Crc32(bytes), size}) {
        for (int k = 0; k < 4; ++k) out += char(word >> (8 * k));
    }
    return out;
}

// A 4 x 2 GIF, black on the left and white on the right: Qt writes no GIF.
const char kGif[] =
    "\x47\x49\x46\x38\x39\x61\x04\x00\x02\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF\x2C\x00\x00"
    "\x00\x00\x04\x00\x02\x00\x00\x02\x06\x04\x98\x10\x60\xC2\x02\x00\x3B";

const char kSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12\" height=\"6\">"
    "<rect x=\"2\" y=\"1\" width=\"6\" height=\"4\" fill=\"#808080\" fill-opacity=\"0.5\"/>"
    "</svg>";

// One small picture in every format the image reader knows here: a gray ramp with a
// half-transparent corner, written by Qt where it writes the format, made by hand where not.
std::vector<QByteArray> MakePictures() {
    QImage image(12, 6, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int gray = x * 255 / (image.width() - 1);
            image.setPixel(x, y, qRgba(gray, gray, gray, x < 3 && y < 3 ? 128 : 255));
        }
    }
    std::vector<QByteArray> pictures;
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        QByteArray bytes;
        if (writable.contains(format)) {
            bytes = Encoded(image, format);
        } else if (format == "gif") {
            bytes = QByteArray(kGif, sizeof kGif - 1);
        } else if (format == "svg") {
            bytes = kSvg;
        } else if (format == "svgz") {
            bytes = Gzip(kSvg);
        }
        if (bytes.isEmpty()) {
            std::fprintf(stderr, "fuzz_map: no picture in the format %s\n", format.constData());
            continue;
        }
        if (std::find(pictures.begin(), pictures.end(), bytes) == pictures.end())
            pictures.push_back(bytes);
    }
    return pictures;
}

const std::vector<QByteArray>& Pictures() {
    static const std::vector<QByteArray> pictures = MakePictures();
    return pictures;
}

void QuietQtMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

std::string ReadFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The image libraries print on descriptor 2 themselves (libpng's "libpng error: ..."): sent to
// /dev/null while the command runs, so that they do not fill the fuzzer's log. The sanitizers
// report on a copy of the real one.
class QuietLibraries {
public:
    QuietLibraries() { dup2(Null(), STDERR_FILENO); }
    ~QuietLibraries() { dup2(RealStandardError(), STDERR_FILENO); }

    static int RealStandardError() {
        static const int fd = [] {
            const int copy = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
            __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<long>(copy)));
            return copy;
        }();
        return fd;
    }

private:
    static int Null() {
        static const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        return fd;
    }
};

struct Run {
    std::vector<std::string> args;
    std::string picture;
    std::size_t capacity = SIZE_MAX;
    int exit = 0;
    std::string output;
    std::string errors;
    bool outputFailed = false;

    std::string Where() const {
        return fuzz::DescribeRun(exit, args, capacity) + " picture " + Printable(picture, 60) +
               " err " + Printable(errors, 300);
    }
};

Run MakeRun(FuzzedDataProvider& in) {
    Run run;
    run.args.resize(in.ConsumeIntegralInRange(0, 7));
    for (std::size_t i = 0; i < run.args.size(); ++i) {
        run.args[i] = Argument(in);
        // Whatever -o names, the file is out.txt here.
        if (run.args[i] == "-o" && i + 1 < run.args.size()) run.args[++i] = "out.txt";
    }
    if (in.ConsumeBool())
        run.capacity = in.ConsumeIntegralInRange<std::size_t>(0, kMaxFailingOutput);
    const std::vector<QByteArray>& pictures = Pictures();
    const std::size_t which = in.ConsumeIntegralInRange<std::size_t>(0, pictures.size());
    if (which < pictures.size()) {
        run.picture = pictures[which].toStdString();
        for (int damage = in.ConsumeIntegralInRange(0, 4); damage > 0; --damage) {
            const std::size_t at =
                in.ConsumeIntegralInRange<std::size_t>(0, run.picture.size() - 1);
            run.picture[at] = static_cast<char>(in.ConsumeIntegral<std::uint8_t>());
        }
    } else {
        run.picture = in.ConsumeRemainingBytesAsString();
    }
    return run;
}

void Execute(Run& run) {
    { std::ofstream("picture", std::ios::binary | std::ios::trunc) << run.picture; }
    std::remove("out.txt");
    std::FILE* stdinStream = fuzz::StreamOver(run.picture);
    cli::FailingOutput out(run.capacity);
    std::FILE* err = std::tmpfile();
    {
        QuietLibraries quiet;
        run.exit = cli::RunMap(run.args, stdinStream, out.Stream(), err);
    }
    std::fclose(stdinStream);
    run.output = out.Taken();
    run.outputFailed = out.Failed();
    run.errors = cli::ReadAll(err);
    std::fclose(err);
}

std::vector<std::string> Lines(const Run& run, std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        FUZZ_CHECK(end != std::string_view::npos, "last line without LF: " + run.Where());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void CheckFailure(const Run& run) {
    const std::vector<std::string> lines = Lines(run, run.errors);
    FUZZ_CHECK(!lines.empty() && lines[0].starts_with("tiefbild-map: ") && lines[0].size() > 14,
               "no cause: " + run.Where());
    for (const std::string& line : lines) {
        FUZZ_CHECK(line.find('\r') == std::string::npos, "CR in the message: " + run.Where());
        FUZZ_CHECK(cli::IsPrintableUtf8(line), "raw bytes in the message: " + run.Where());
    }
    if (run.exit == cli::kExitUsage) {
        FUZZ_CHECK(lines.size() >= 3 && lines[1].starts_with("Usage: tiefbild-map ") &&
                       lines.back() == "Try 'tiefbild-map --help' for more.",
                   "usage missing: " + run.Where());
    } else {
        FUZZ_CHECK(lines.size() == 1, "not one line: " + run.Where());
    }
}

void CheckMap(const Run& run, const cli::MapOptions& options, const std::string& map) {
    const std::string_view lineEnd = options.crlf ? "\r\n" : "\n";
    std::string lf;
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (map.compare(i, lineEnd.size(), lineEnd) == 0) {
            lf += '\n';
            i += lineEnd.size() - 1;
        } else {
            FUZZ_CHECK(map[i] >= '0' && map[i] <= '9', "not a digit: " + run.Where());
            lf += map[i];
        }
    }
    const std::vector<std::string> rows = Lines(run, lf);
    FUZZ_CHECK(!rows.empty() && rows.size() <= std::size_t{maps::kMaxMapRows},
               std::to_string(rows.size()) + " rows: " + run.Where());
    const std::size_t columns = rows.front().size();
    FUZZ_CHECK(columns >= 1 && columns <= std::size_t{maps::kMaxMapColumns},
               std::to_string(columns) + " columns: " + run.Where());
    for (const std::string& row : rows)
        FUZZ_CHECK(row.size() == columns, "rows of other lengths: " + run.Where());
    if (options.columns > 0)
        FUZZ_CHECK(columns == std::size_t(options.columns), "not the columns: " + run.Where());
    if (!options.texts.empty()) {
        if (options.columns == 0)
            FUZZ_CHECK(columns == std::size_t{maps::kMaxMapColumns}, "columns: " + run.Where());
        const char level = static_cast<char>('0' + options.level);
        for (const std::string& row : rows) {
            for (const char c : row) FUZZ_CHECK(c == '0' || c == level, "level: " + run.Where());
        }
        return;
    }
    if (options.rows > 0)
        FUZZ_CHECK(rows.size() == std::size_t(options.rows), "not the rows: " + run.Where());
    if (options.columns == 0 && options.rows == 0)
        FUZZ_CHECK(columns == std::size_t{maps::kMaxMapColumns}, "columns: " + run.Where());
    // Light and dark fall between the far and the near level; transparency pulls towards 0.
    const char highest = static_cast<char>('0' + std::max(options.nearLevel, options.farLevel));
    for (const std::string& row : rows) {
        for (const char c : row) FUZZ_CHECK(c <= highest, "above the levels: " + run.Where());
    }
}

}  // namespace

// fontconfig keeps what it finds about a family asked for the first time for the life of the
// process, without a pointer LeakSanitizer sees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(QuietQtMessages);
    static int qtArgc = 1;
    new QGuiApplication(qtArgc, *argv);
    QuietLibraries::RealStandardError();
    Pictures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    FuzzedDataProvider in(data, size);
    Run run = MakeRun(in);
    Execute(run);
    // The note on a font that is not there comes only with a map that was written: a failure is
    // its one line alone.
    std::string note;
    if (run.errors.starts_with("tiefbild-map: font '")) {
        note = run.errors.substr(0, run.errors.find('\n') + 1);
        run.errors.erase(0, note.size());
    }

    FUZZ_CHECK(run.exit == cli::kExitOk || run.exit == cli::kExitIo || run.exit == cli::kExitUsage,
               run.Where());
    if (run.outputFailed) {
        FUZZ_CHECK(run.exit == cli::kExitIo &&
                       run.errors == "tiefbild-map: standard output: No space left on device\n",
                   "failed output not reported: " + run.Where());
        return 0;
    }
    if (run.exit != cli::kExitOk) {
        FUZZ_CHECK(note.empty(), "font note beside a failure: " + run.Where());
        CheckFailure(run);
        return 0;
    }
    const cli::ParsedMapArguments parsed = cli::ParseMapArguments(run.args);
    const cli::MapOptions& options = parsed.options;
    FUZZ_CHECK(run.errors.empty(), "message on success: " + run.Where());
    if (!note.empty()) {
        FUZZ_CHECK(!options.fontFamily.empty() && options.picture.empty() &&
                       cli::IsPrintableUtf8(note.substr(0, note.size() - 1)),
                   "font note: " + Printable(note) + " " + run.Where());
    }
    if (options.help) {
        FUZZ_CHECK(run.output.starts_with("Usage: tiefbild-map"), run.Where());
        return 0;
    }
    if (options.outputPath.empty()) {
        CheckMap(run, options, run.output);
    } else {
        FUZZ_CHECK(run.output.empty(), "standard output used with -o: " + run.Where());
        CheckMap(run, options, ReadFile("out.txt"));
    }
    return 0;
}
