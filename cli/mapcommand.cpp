/*
 * Implements tiefbild-map: it turns either lines of words or one picture into rows of depth
 * digits. ParseMapArguments walks a table of options, each marked for words, picture or both, and
 * refuses mixtures, missing input and blank texts. RunMap prints help or makes the map through
 * MapOfWords or MapOfPicture. It can turn the levels round for crossed viewing once the whole map
 * is known, joins the rows with the chosen line end, and writes everything at once to standard
 * output or through document::Disk. Exit statuses are kExitUsage for argument faults (including
 * text with no letters), kExitIo for read and write failures, and kExitOk.
 */
#include "cli/mapcommand.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "cli/arguments.h"
#include "document/files.h"
#include "engine/depthmap.h"
#include "maps/mapmaker.h"

namespace tiefbild::cli {

using namespace maps;

namespace {

// Starts every line this command writes to the error stream.
constexpr std::string_view kProgram = "tiefbild-map";

// Written after the help on standard output, and after each usage error on the error stream.
constexpr std::string_view kSynopsis =
    "Usage: tiefbild-map --text WORDS [--text WORDS]... [--level N] [--margin N]\n"
    "                    [--font FAMILY] [--columns N] [-o FILE] [--crlf] [--cross]\n"
    "   or: tiefbild-map IMAGE|- [--columns N] [--rows N] [--invert] [--near L] [--far L]\n"
    "                    [-o FILE] [--crlf] [--cross]\n";

constexpr std::string_view kHelp =
    "Make a depth map for tiefbild-build and Tiefbild from words or from a picture,\n"
    "and write it to standard output: rows of digits 0-9, one per column.\n"
    "\n"
    "Words: each --text is drawn as one line of letters in a bold sans font, the\n"
    "letters at one level over level 0, as large as the columns between the\n"
    "margins allow (never taller than the map is wide, and at least 8 rows where\n"
    "the columns allow), centred, with a blank row above, below and between the\n"
    "lines.\n"
    "  --text WORDS   a line of letters (UTF-8); give it again for more lines\n"
    "  --level N      the level of the letters, 1 to 9 (default 4: with random\n"
    "                 characters, levels 1, 2, 4, 7 and 8 keep the letters' edges\n"
    "                 sharp, while 3, 5, 6 and 9 blur them by several columns)\n"
    "  --margin N     the columns of level 0 left at each side (default 15, the\n"
    "                 period of random characters, so that the eye has background\n"
    "                 beside the outer letters to see them against); at most a\n"
    "                 quarter of the columns, 0 to let the letters reach the edges\n"
    "  --font FAMILY  the font family (default Liberation Sans, else DejaVu\n"
    "                 Sans), drawn bold\n"
    "\n"
    "Pictures: IMAGE is any picture Qt's image reader knows (PNG, JPEG, BMP, GIF,\n"
    "PGM and more), or - for standard input. Light is near: white gets the near\n"
    "level, black the far level, the grays the levels between in equal bands;\n"
    "transparent parts are level 0.\n"
    "  --rows N       the number of rows (1 to 99999); without it, the rows that\n"
    "                 keep the picture's shape in cells twice as tall as wide (a\n"
    "                 picture so tall and thin that they come to more is refused)\n"
    "  --invert       dark is near instead of light\n"
    "  --near L       the level of white (default 9), 0 to 9\n"
    "  --far L        the level of black (default 0), 0 to 9\n"
    "\n"
    "Both:\n"
    "  --columns N    the number of columns, 1 to 64 (default 64; for a picture\n"
    "                 with --rows alone, the columns that keep its shape)\n"
    "  -o FILE        write the map to FILE instead of standard output\n"
    "  --crlf         end the rows with CR LF instead of LF\n"
    "  --cross        a map for viewers who cross their eyes: its levels turned\n"
    "                 round (d becomes lowest + highest - d of the map's levels),\n"
    "                 so what is raised stays raised for them; the same as\n"
    "                 tiefbild-build --cross does with a 64-column map\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit (as the first argument)\n"
    "\n"
    "A picture is read scaled down where its format allows it (JPEG); one that has\n"
    "to be decoded whole and would take more than 256 MiB is refused, and so is a\n"
    "picture of more than 256 MiB on standard input.\n"
    "\n"
    "Exit status: 0 done, 1 the picture could not be read or the output not\n"
    "written, 2 bad arguments or a text with nothing to draw.\n"
    "\n"
    "Example: tiefbild-map --text \"HALLO\" | tiefbild-build --html > hallo.html\n";

// Which of the two forms an option belongs to.
enum class Form { Both, Words, Picture };

// Unlike tiefbild-build's table, a row has no exclusions; the form alone decides a conflict.
struct MapOptionSpec {
    std::string_view name;
    bool takesValue;
    Form form;
    bool (*apply)(MapOptions& options, std::string_view value);  // false: value refused
};

// Stores the value before refusing an empty one.
bool ReadNonEmpty(std::string_view value, std::string& field) {
    field = value;
    return !value.empty();
}

const MapOptionSpec kMapOptions[] = {
    {"--text", true, Form::Words,
     [](MapOptions& o, std::string_view v) {
         // Each --text adds one line, kept in the order given.
         o.texts.emplace_back(v);
         return true;
     }},
    {"--level", true, Form::Words,
     [](MapOptions& o, std::string_view v) { return ReadWholeNumber(v, 1, 9, o.level); }},
    {"--margin", true, Form::Words,
     [](MapOptions& o, std::string_view v) {
         // Bounded only by half the widest map; --margin 0 is allowed.
         return ReadWholeNumber(v, 0, kMaxMapColumns / 2, o.margin);
     }},
    {"--font", true, Form::Words,
     [](MapOptions& o, std::string_view v) { return ReadNonEmpty(v, o.fontFamily); }},
    {"--columns", true, Form::Both,
     [](MapOptions& o, std::string_view v) {
         return ReadWholeNumber(v, 1, kMaxMapColumns, o.columns);
     }},
    {"--rows", true, Form::Picture,
     [](MapOptions& o, std::string_view v) { return ReadWholeNumber(v, 1, kMaxMapRows, o.rows); }},
    {"--invert", false, Form::Picture,
     [](MapOptions& o, std::string_view) { return o.invert = true; }},
    {"--near", true, Form::Picture,
     [](MapOptions& o, std::string_view v) { return ReadWholeNumber(v, 0, 9, o.nearLevel); }},
    {"--far", true, Form::Picture,
     [](MapOptions& o, std::string_view v) { return ReadWholeNumber(v, 0, 9, o.farLevel); }},
    {"-o", true, Form::Both,
     [](MapOptions& o, std::string_view v) { return ReadNonEmpty(v, o.outputPath); }},
    {"--crlf", false, Form::Both, [](MapOptions& o, std::string_view) { return o.crlf = true; }},
    {"--cross", false, Form::Both, [](MapOptions& o, std::string_view) { return o.cross = true; }},
    {"--help", false, Form::Both, [](MapOptions& o, std::string_view) { return o.help = true; }},
    {"-h", false, Form::Both, [](MapOptions& o, std::string_view) { return o.help = true; }},
};

const MapOptionSpec* FindMapOption(std::string_view name) { return FindByName(kMapOptions, name); }

// A Conflict's offending text is always "--text" or a table name (set at 977 and 988), so the
// lookup below finds a row.
std::string ArgumentMessage(const ParsedMapArguments& parsed) {
    const std::string quoted = "'" + Shown(parsed.offending) + "'";
    switch (parsed.error) {
        case MapArgumentError::Conflict:
            if (parsed.offending == "--text") return "give either --text or a picture, not both";
            if (FindMapOption(parsed.offending)->form == Form::Words)
                return "option " + quoted + " works only with --text";
            return "option " + quoted + " works only with a picture";
        case MapArgumentError::NoInput:
            return "nothing to draw: give --text WORDS or a picture";
        case MapArgumentError::EmptyText:
            // Also used for the NoLetters result of MapOfWords, whose detail becomes offending.
            return "--text " + quoted + " has no letters to draw";
        default:
            return WalkFaultMessage(parsed.error, quoted, "picture");
    }
}

// Only space, tab, CR and LF count as blank: "  " is refused, while " . " passes. Any other
// character passes and is judged by MapFromText.
bool HasVisibleCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; });
}

// Three lines: the fault, the synopsis and the pointer to --help.
int UsageError(const ParsedMapArguments& parsed, std::FILE* err) {
    PrintLine(err, std::string(kProgram) + ": " + ArgumentMessage(parsed));
    std::fwrite(kSynopsis.data(), 1, kSynopsis.size(), err);
    PrintLine(err, "Try 'tiefbild-map --help' for more.");
    return kExitUsage;
}

// `about` is a path as given, `reason` the system's or a library's words: both may hold any bytes.
void PrintFailure(std::FILE* err, std::string_view about, std::string_view reason) {
    PrintLine(err, std::string(kProgram) + ": " + Shown(about) + ": " + Shown(reason));
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The most of standard input a picture may take: no picture the reader decodes takes more
// memory than its allocation limit, and none of the formats it knows is larger as a file than
// decoded by more than its header.
constexpr std::size_t kMaxPictureBytes = std::size_t{kAllocationLimitMiB} * 1024 * 1024;

// Opens the picture as a device: the named file, or standard input held in memory (the reader
// needs to look back at the start), up to kMaxPictureBytes. Empty with the reason on failure.
std::unique_ptr<QIODevice> OpenPicture(const std::string& path, std::FILE* in,
                                       std::unique_ptr<std::FILE, FileCloser>& file,
                                       std::string& reason) {
    // "-" reads from the given input stream instead of opening a file.
    std::FILE* source = in;
    if (path != "-") {
        file.reset(std::fopen(path.c_str(), "rb"));
        if (!file) {
            reason = std::strerror(errno);
            return nullptr;
        }
        source = file.get();
    }
    // The first byte tells a directory, or a file that cannot be read, from an empty one.
    const int first = std::fgetc(source);
    // EOF without an error means an empty input, which goes on to the reader to judge.
    if (first == EOF && std::ferror(source)) {
        reason = std::strerror(errno);
        return nullptr;
    }
    // The byte is pushed back, so the reader sees the input from its first byte.
    if (first != EOF) std::ungetc(first, source);
    // A named file is read through QFile on the already open stream; the stream remains owned by
    // `file`.
    if (path != "-") {
        auto device = std::make_unique<QFile>();
        if (!device->open(source, QIODevice::ReadOnly)) {
            reason = device->errorString().toStdString();
            return nullptr;
        }
        return device;
    }
    // Standard input is copied into memory because the reader must go back to the start.
    QByteArray bytes;
    char chunk[64 * 1024];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, source)) > 0;) {
        const std::size_t size = std::size_t(bytes.size()) + n;
        // Checked before appending: exactly kMaxPictureBytes is accepted, while one chunk that
        // takes the size past it is refused.
        if (size > kMaxPictureBytes) {
            reason = "the picture is too large to read (more than " +
                     std::to_string(kAllocationLimitMiB) + " MiB)";
            return nullptr;
        }
        // Grown in doublings up to the bound, never past it, so that the last doubling does
        // not take twice the bound.
        if (size > std::size_t(bytes.capacity())) {
            bytes.reserve(static_cast<qsizetype>(
                std::min(kMaxPictureBytes, std::max(size, 2 * std::size_t(bytes.capacity())))));
        }
        bytes.append(chunk, static_cast<qsizetype>(n));
    }
    // fread returning 0 may mean an error rather than the end; ferror tells the two apart.
    if (std::ferror(source)) {
        reason = std::strerror(errno);
        return nullptr;
    }
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

// NoLetters is handled by MapOfWords and None is no failure, so both give an empty text.
std::string PictureFailure(const MapResult& result) {
    switch (result.error) {
        case MapError::NotAPicture:
            return "not a picture (no image reader knows its format)";
        case MapError::TooLarge: {
            const QSize picture = result.pictureSize, map = result.mapSize;
            const std::string start =
                "the picture is too large to read (" + std::to_string(picture.width()) + " x " +
                std::to_string(picture.height()) + " pixels would take more than " +
                std::to_string(kAllocationLimitMiB) + " MiB";
            // scaledDown above 1 means the picture was already being read reduced.
            if (result.scaledDown > 1) {
                return start + " even read at 1/" + std::to_string(result.scaledDown) +
                       " of its size)";
            }
            // A reader that scales as it decodes (JPEG) skips at least every other pixel, or
            // none: a map that needs more than half the picture's pixels across or down gets
            // the picture at full size, whatever its format.
            if (map.isValid() &&
                (map.width() * 2 > picture.width() || map.height() * 2 > picture.height())) {
                // For example, a 1000 x 800 picture with a map 600 cells wide: 1200 > 1000, so the
                // picture must be read at full size.
                return start + ", and a map of " + std::to_string(map.width()) + " x " +
                       std::to_string(map.height()) +
                       " cells needs it read at full size; ask for fewer rows or columns)";
            }
            return start + ", and its format cannot be read scaled down)";
        }
        case MapError::TooManyRows:
            // "column" is singular for one column, and "fewer --columns" is offered only when the
            // map has more than one column.
            return "a picture of " + std::to_string(result.pictureSize.width()) + " x " +
                   std::to_string(result.pictureSize.height()) + " pixels keeps its shape in " +
                   std::to_string(result.mapSize.height()) + " rows of " +
                   std::to_string(result.mapSize.width()) +
                   (result.mapSize.width() == 1 ? " column" : " columns") +
                   ", more than a map may have (" + std::to_string(kMaxMapRows) + "); give --rows" +
                   (result.mapSize.width() > 1 ? ", or fewer --columns" : "");
        case MapError::BadPicture:
            return "cannot read the picture: " + result.detail;
        case MapError::NoLetters:
        case MapError::None:
            break;
    }
    return {};
}

// Flushes so that a buffered write failure is seen now; errno then holds the reason the caller
// prints.
bool WriteAll(std::FILE* out, const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
}

}  // namespace

// The order matters: the walk comes first, --help skips every later check, then words against
// picture, then misplaced options, then blank texts.
ParsedMapArguments ParseMapArguments(const std::vector<std::string>& args) {
    ParsedMapArguments parsed;
    std::vector<const MapOptionSpec*> given;
    bool pictureGiven = false;
    if (!WalkArguments(args, FindMapOption, parsed.options, parsed.options.picture, pictureGiven,
                       given, parsed.error, parsed.offending)) {
        return parsed;
    }
    MapOptions& options = parsed.options;
    if (options.help) return parsed;

    // The form is decided by the texts alone; a picture operand together with --text is a Conflict
    // reported as "--text".
    const bool words = !options.texts.empty();
    if (words && pictureGiven) {
        parsed.error = MapArgumentError::Conflict;
        parsed.offending = "--text";
        return parsed;
    }
    if (!words && !pictureGiven) {
        parsed.error = MapArgumentError::NoInput;
        return parsed;
    }
    // Each option is checked against the other form, in the order of `given`; the first one found
    // is reported.
    const Form misplaced = words ? Form::Picture : Form::Words;
    for (const MapOptionSpec* spec : given) {
        if (spec->form == misplaced) {
            parsed.error = MapArgumentError::Conflict;
            parsed.offending = spec->name;
            return parsed;
        }
    }
    // The first blank text is reported, as given.
    for (const std::string& text : options.texts) {
        if (!HasVisibleCharacter(text)) {
            parsed.error = MapArgumentError::EmptyText;
            parsed.offending = text;
            return parsed;
        }
    }
    return parsed;
}

namespace {

// The map the options ask for, or the exit status of a run that made none.
struct MadeMap {
    MapResult result;
    std::string fontNote;  // when the font asked for is not there
    // kExitOk means result holds a map; any other value is returned by RunMap as it is.
    int status = kExitOk;
};

MadeMap MapOfWords(const ParsedMapArguments& parsed, std::FILE* err) {
    const MapOptions& options = parsed.options;
    MadeMap made;
    TextMapOptions textOptions;
    textOptions.level = options.level;
    textOptions.margin = options.margin;
    // 0 leaves the column count to TextMapOptions.
    if (options.columns > 0) textOptions.columns = options.columns;
    textOptions.fontFamily = QString::fromStdString(options.fontFamily);
    QStringList lines;
    for (const std::string& text : options.texts) lines << QString::fromStdString(text);
    made.result = MapFromText(lines, textOptions);
    // No letters is an argument fault, not an I/O one, so the text goes through UsageError and its
    // status.
    if (made.result.error == MapError::NoLetters) {
        ParsedMapArguments refused = parsed;
        refused.error = MapArgumentError::EmptyText;
        refused.offending = made.result.detail;
        made.status = UsageError(refused, err);
        return made;
    }
    // The note is made only when the family drawn differs from the one asked for, ignoring case;
    // it is printed only after the map is written.
    if (!textOptions.fontFamily.isEmpty() &&
        made.result.fontFamily.compare(textOptions.fontFamily, Qt::CaseInsensitive) != 0) {
        made.fontNote = std::string(kProgram) + ": font '" + Shown(options.fontFamily) +
                        "' not found; drawn in '" + Shown(made.result.fontFamily.toStdString()) +
                        "'";
    }
    return made;
}

MadeMap MapOfPicture(const MapOptions& options, std::FILE* in, std::FILE* err) {
    MadeMap made;
    const std::string shownPath =
        options.picture == "-" ? std::string("standard input") : options.picture;
    // Declared before device, so the QFile is destroyed before this closes the stream it reads.
    std::unique_ptr<std::FILE, FileCloser> file;
    std::string reason;
    const std::unique_ptr<QIODevice> device = OpenPicture(options.picture, in, file, reason);
    if (!device) {
        PrintFailure(err, shownPath, reason);
        made.status = kExitIo;
        return made;
    }
    PictureMapOptions pictureOptions;
    pictureOptions.columns = options.columns;
    pictureOptions.rows = options.rows;
    pictureOptions.invert = options.invert;
    pictureOptions.nearLevel = options.nearLevel;
    pictureOptions.farLevel = options.farLevel;
    // Any error here is reported with the path as shown, "standard input" for "-".
    made.result = MapFromPicture(*device, pictureOptions);
    if (made.result.error != MapError::None) {
        PrintFailure(err, shownPath, PictureFailure(made.result));
        made.status = kExitIo;
    }
    return made;
}

}  // namespace

int RunMap(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
    const ParsedMapArguments parsed = ParseMapArguments(args);
    if (parsed.error != MapArgumentError::None) return UsageError(parsed, err);
    const MapOptions& options = parsed.options;
    // Written to standard output; a failed write is an I/O fault.
    if (options.help) {
        const std::string help = std::string(kSynopsis) + std::string(kHelp);
        if (!WriteAll(out, help)) {
            PrintFailure(err, "standard output", std::strerror(errno));
            return kExitIo;
        }
        return kExitOk;
    }
    // The same test that ParseMapArguments used to choose the form.
    MadeMap made = options.texts.empty() ? MapOfPicture(options, in, err) : MapOfWords(parsed, err);
    if (made.status != kExitOk) return made.status;
    MapResult& result = made.result;

    // Two passes: every row's levels must be known before any cell is turned, because each cell's
    // new level depends on the whole map's range.
    if (options.cross) {
        engine::LevelRange range;
        for (const std::string& row : result.rows) range.Add(row);
        for (std::string& row : result.rows) {
            for (char& cell : row)
                cell = static_cast<char>('0' + engine::CrossedDepth(engine::DepthOf(cell), range));
        }
    }

    // Every row ends with the line end, the last one included.
    const std::string_view lineEnd = options.crlf ? "\r\n" : "\n";
    std::string map;
    for (const std::string& row : result.rows) {
        map += row;
        map += lineEnd;
    }
    // Told only once the map is written: a run that fails says so in its one line alone.
    const auto succeeded = [&] {
        if (!made.fontNote.empty()) PrintLine(err, made.fontNote);
        return kExitOk;
    };
    // An empty path, the default, means standard output.
    if (options.outputPath.empty()) {
        if (!WriteAll(out, map)) {
            PrintFailure(err, "standard output", std::strerror(errno));
            return kExitIo;
        }
        return succeeded();
    }
    // Replaced only when the whole map is on the disk; never a device or FIFO in its place.
    TellInterruptedSaves(err, kProgram, options.outputPath,
                         document::Disk().InterruptedSaves(options.outputPath));
    // A full disk is reported in the system's words for ENOSPC, and any other failure in the file
    // layer's own words; interrupted earlier saves were reported just before.
    if (const auto error = document::Disk().Write(options.outputPath, map)) {
        PrintFailure(
            err, options.outputPath,
            error->number == document::kErrDiskFull ? std::strerror(ENOSPC) : error->reason);
        return kExitIo;
    }
    return succeeded();
}

}  // namespace tiefbild::cli
