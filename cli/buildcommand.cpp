#include "cli/buildcommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

#include "cli/arguments.h"
#include "cli/htmlpage.h"
#include "cli/picturerenderer.h"
#include "cli/pngpicture.h"
#include "cli/svgpicture.h"
#include "document/files.h"
#include "engine/builder.h"
#include "engine/crossedline.h"
#include "engine/depthfile.h"
#include "engine/depthmap.h"
#include "engine/reveal.h"
#include "text/cp1252.h"

namespace tiefbild::cli {

namespace {

constexpr std::string_view kProgram = "tiefbild-build";
constexpr std::size_t kChunkSize = std::size_t{64} * 1024;

constexpr std::string_view kUsage =
    "Usage: tiefbild-build [OPTION]... [-o OUTPUT] [FILE|-]\n"
    "   or: tiefbild-build --reveal [READING OPTION]... [--crlf] [-o OUTPUT] [FILE|-]\n"
    "Build the text stereogram of a depth map and write it to standard output, or\n"
    "as a web page or picture; with --reveal, read a text stereogram and write the\n"
    "depth map that built it.\n"
    "\n"
    "The depth map is read from FILE, or from standard input when FILE is - or missing:\n"
    "lines of digits 0-9, one per column (at most 64 columns), a higher digit standing\n"
    "for a raised area. Lines may end in CR LF, CR or LF. The output is UTF-8.\n"
    "\n"
    "  --word WORD   repeat WORD (12 to 18 characters of Windows-1252 that print as\n"
    "                one sign each: no tabs, line breaks or control codes) instead\n"
    "                of random characters; an empty WORD means random characters\n"
    "  --seed N      seed the random characters with N (0 to 2^64-1), so that the\n"
    "                same map gives the same bytes; without it, the time of day\n"
    "  --period P    random characters repeat every P columns, 10 to 40 (15 without\n"
    "                it; wider suits large print and wide screens): lines are\n"
    "                P + 65 characters long. Reveal's --period is the same measure:\n"
    "                a text built with --period P reads back with --period P\n"
    "  --width W     the same as --period W-1\n"
    "  --cross       build for viewers who cross their eyes: the map's depth turned\n"
    "                round within its levels (d becomes lowest + highest - d), so\n"
    "                raised stays raised for them; --reveal --cross reads it back.\n"
    "                The levels need the whole map first (see below)\n"
    "  --parallel    build for parallel (wall-eyed) viewing, as without --cross\n"
    "  --crlf        end the output lines with CR LF instead of LF\n"
    "  -o, --output OUTPUT  write to the file OUTPUT instead of standard output (-\n"
    "                is standard output). The file is replaced only once all of it\n"
    "                is written; on any failure the old one stays and nothing is\n"
    "                left beside it. A name ending in .png, .svg or .html (.htm)\n"
    "                makes that kind of output when no option below says which\n"
    "  --html        write a web page (HTML5, UTF-8, no scripts): the title as a\n"
    "                heading, a short hint on how to look at it, the guide dots and\n"
    "                the stereogram in a monospace font, centred, in the reader's\n"
    "                light or dark colours, sized so that the browser zooms it\n"
    "  --title TEXT  with --html: the page's title and heading (UTF-8 without\n"
    "                control characters); Tiefbild without it\n"
    "  --lang de|en  with --html: the hint's language; without it German where the\n"
    "                locale (the first set of LC_ALL, LC_MESSAGES, LANG) starts\n"
    "                with de, English otherwise\n"
    "  --svg         write an SVG picture of the stereogram instead of plain lines:\n"
    "                dark bold monospace text on white, two guide dots one period\n"
    "                apart above it\n"
    "  --png         write a PNG picture, the same as the SVG's (drawn by the\n"
    "                helper tiefbild-picture), to OUTPUT or to standard output when\n"
    "                that is no terminal. At most 32767 pixels high: 1123 rows at\n"
    "                the usual --cell-height, 4089 at 8; a longer map is refused\n"
    "  --dark        with --svg or --png: light text on a dark ground\n"
    "  --no-guides   with --svg, --png or --html: no guide dots\n"
    "  --cell-height PX  with --svg or --png: the height of a line in pixels, 8 to\n"
    "                200 (29 without it: 80 columns are about 1200 pixels wide)\n"
    "  --reveal      read a text stereogram, this program's or another's (UTF-8, or\n"
    "                Windows-1252 where a line is not UTF-8; lines of up to 4096\n"
    "                characters) and write the depth map that built it: one row of\n"
    "                digits per line, nearer higher, 0 the background; an empty row\n"
    "                for a line that is no stereogram line (a title, a frame)\n"
    "  --help        show this help and exit\n"
    "  --version     show the version and exit (as the first argument)\n"
    "\n"
    "Reading options (with --reveal; without them, reveal works each out from the\n"
    "whole text, and --verbose tells what it found):\n"
    "  --period P    the background's repeat distance, 4 to 40 (aa3d's step): 15\n"
    "                for this program's random characters unless built with\n"
    "                another --period, the word's length for a word\n"
    "  --width W     the same as --period W-1: 16 for this program's random\n"
    "                characters, the word's length + 1 for a word\n"
    "  --parallel    nearer areas repeat narrower (this program, aa3d)\n"
    "  --cross       nearer areas repeat wider (made for crossed eyes)\n"
    "  --from-left   each character is a copy of one to its left (this program, aa3d)\n"
    "  --from-right  each character is a copy of one to its right\n"
    "  --verbose     tell on standard error the period, side, viewing and share of\n"
    "                columns forced that reveal read the text with\n"
    "\n"
    "What --reveal recovers: the depth of every column whose character can only\n"
    "have been copied from one place (with this program's random characters about\n"
    "three in four), and most other columns by keeping the surface continuous with\n"
    "its neighbours, as the eye does: on drawn maps 98.6% of all columns come back\n"
    "right with random characters and 97.8% with a word. Other generators' text\n"
    "(periods 4 to 40, copies from the left or right, either viewing, lines of 40\n"
    "to 200 characters, any alphabet, a title or indent around it): 94% of the\n"
    "raised or flat cells right in our tests; 98% and more copied with parallel\n"
    "viewing, 93% and more crossed from period 10 on; aa3d's 99.9%.\n"
    "Rows whose depth counts from their own start are put on one scale where they\n"
    "hold some background; below a period of 19 that often fails.\n"
    "What it cannot: where several depths give the very same characters, nothing\n"
    "can tell them apart, so a narrow band may come back at the level around it and\n"
    "edges may move by a column; '?' marks columns nothing decides. A depth whose\n"
    "repeat divides the period (such as 6 with period 12) makes the rest of the row\n"
    "repeat both ways. Depths of more than 9 columns, periods below 4 or above 40,\n"
    "and shifts of less than one column are not read. This program's --cross\n"
    "lines start with blanks that tell reveal they are crossed; other text often\n"
    "cannot tell the viewing: reveal takes the background for the farthest plane,\n"
    "so an object behind it comes out in front (give --cross or --parallel);\n"
    "--verbose says how sure the viewing is.\n"
    "Each row is decided by its block of 64 lines and the 16 lines before and\n"
    "after that block, so a text of any length streams through in little memory.\n"
    "\n"
    "Guide dots: look at the two dots until they become three (through the page\n"
    "for parallel viewing, crossing the eyes for --cross); the picture then\n"
    "appears. The plain text output never has them.\n"
    "\n"
    "A picture and --cross need the whole map before the first line: a map FILE\n"
    "is read twice, a map on a pipe or terminal is held (64 bytes a row).\n"
    "\n"
    "Exit status: 0 done, 1 the file could not be read (or held a line longer\n"
    "than 4096 characters) or the output not written, 2 bad arguments, a word\n"
    "the stereogram cannot use or a map too long for a PNG, 3 --reveal found no\n"
    "stereogram (no line fits a reading better than the same characters in\n"
    "random order would).\n";

// One entry per option; a new option is one more line here and a field in BuildOptions.
struct OptionSpec {
    std::string_view name;
    bool takesValue;
    bool (*apply)(BuildOptions& options, std::string_view value);  // false: value refused
};

bool ApplySeed(BuildOptions& options, std::string_view value) {
    std::uint64_t seed = 0;
    if (!ReadWholeNumber(value, seed)) return false;
    options.seed = seed;
    return true;
}

// The range of a period depends on the direction, so it is checked once all options are read.
bool ApplyWidth(BuildOptions& options, std::string_view value) {
    int width = 0;
    if (!ReadWholeNumber(value, width)) return false;
    options.period = width > 0 ? width - 1 : -1;  // no width below 1 is in any range
    options.periodOption = "--width " + std::string(value);
    return true;
}

bool ApplyPeriod(BuildOptions& options, std::string_view value) {
    if (!ReadWholeNumber(value, options.period)) return false;
    options.periodOption = "--period " + std::string(value);
    return true;
}

bool ApplyOutput(BuildOptions& options, std::string_view value) {
    options.output = value;
    return !value.empty();
}

// A cell of the picture in pixels: from a line that can still be read to one of a poster.
constexpr int kMinCellHeight = 8, kMaxCellHeight = 200;

// Options that exclude each other: the second of a pair given is the one refused.
constexpr std::pair<std::string_view, std::string_view> kExclusive[] = {
    {"--width", "--period"},
    {"--parallel", "--cross"},
    {"--from-left", "--from-right"},
    {"--html", "--svg"},
    {"--html", "--png"},
    {"--svg", "--png"}};

const OptionSpec kOptions[] = {
    {"--word", true,
     [](BuildOptions& o, std::string_view v) {
         o.word = v;
         return true;
     }},
    {"--seed", true, ApplySeed},
    {"--crlf", false, [](BuildOptions& o, std::string_view) { return o.crlf = true; }},
    {"--reveal", false, [](BuildOptions& o, std::string_view) { return o.reveal = true; }},
    {"--width", true, ApplyWidth},
    {"--period", true, ApplyPeriod},
    {"--parallel", false,
     [](BuildOptions& o, std::string_view) {
         o.viewing = engine::Viewing::Parallel;
         return true;
     }},
    {"--cross", false,
     [](BuildOptions& o, std::string_view) {
         o.viewing = engine::Viewing::Cross;
         return true;
     }},
    {"--from-left", false,
     [](BuildOptions& o, std::string_view) {
         o.side = engine::CopySide::Left;
         return true;
     }},
    {"--from-right", false,
     [](BuildOptions& o, std::string_view) {
         o.side = engine::CopySide::Right;
         return true;
     }},
    {"--verbose", false, [](BuildOptions& o, std::string_view) { return o.verbose = true; }},
    {"--html", false, [](BuildOptions& o, std::string_view) { return o.html = true; }},
    {"--svg", false, [](BuildOptions& o, std::string_view) { return o.svg = true; }},
    {"--png", false, [](BuildOptions& o, std::string_view) { return o.png = true; }},
    {"-o", true, ApplyOutput},
    {"--output", true, ApplyOutput},
    {"--lang", true,
     [](BuildOptions& o, std::string_view v) {
         if (v != "de" && v != "en") return false;
         o.language = v == "de" ? PageLanguage::German : PageLanguage::English;
         return true;
     }},
    {"--dark", false, [](BuildOptions& o, std::string_view) { return o.dark = true; }},
    {"--no-guides", false,
     [](BuildOptions& o, std::string_view) {
         o.guides = false;
         return true;
     }},
    {"--cell-height", true,
     [](BuildOptions& o, std::string_view v) {
         int pixels = 0;
         if (!ReadWholeNumber(v, kMinCellHeight, kMaxCellHeight, pixels)) return false;
         o.cellHeight = pixels;
         return true;
     }},
    {"--title", true,
     [](BuildOptions& o, std::string_view v) {
         o.title = v;
         // The page declares UTF-8, and a control character is not allowed in a page's text.
         return IsPrintableUtf8(v);
     }},
    {"--help", false, [](BuildOptions& o, std::string_view) { return o.help = true; }},
    {"-h", false, [](BuildOptions& o, std::string_view) { return o.help = true; }},
};

const OptionSpec* FindOption(std::string_view name) { return FindByName(kOptions, name); }

// The options that shape the pictures, and nothing else.
constexpr std::string_view kPictureOnly[] = {"--dark", "--cell-height"};
// The options of the page, and nothing else.
constexpr std::string_view kPageOnly[] = {"--title", "--lang"};

// The kind of output a file's name ends in, as the option that asks for it; empty for none.
std::string_view KindOfName(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return {};
    std::string ending(path.substr(dot + 1));
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == "png") return "--png";
    if (ending == "svg") return "--svg";
    if (ending == "html" || ending == "htm") return "--html";
    return {};
}

// The options that shape how --reveal reads, and nothing else. The period (--period, --width)
// and the viewing (--parallel, --cross) shape both directions.
constexpr std::string_view kRevealOnly[] = {"--from-left", "--from-right", "--verbose"};

std::string ArgumentMessage(const ParsedArguments& parsed) {
    const std::string quoted = "'" + Shown(parsed.offending) + "'";
    if (parsed.error == ArgumentError::Exclusive) {
        for (const auto& [first, second] : kExclusive) {
            if (parsed.offending == first || parsed.offending == second)
                return "options '" + std::string(first) + "' and '" + std::string(second) +
                       "' exclude each other";
        }
    }
    if (parsed.error == ArgumentError::BuildPeriod) {
        return "option " + quoted + ": random characters repeat every " +
               std::to_string(engine::kMinRandomPeriod) + " to " +
               std::to_string(engine::kMaxRandomPeriod) + " columns (--width " +
               std::to_string(engine::kMinRandomPeriod + 1) + " to " +
               std::to_string(engine::kMaxRandomPeriod + 1) + "); " +
               std::to_string(engine::kRandomPeriod) + " without it";
    }
    if (parsed.error == ArgumentError::Conflict) {
        for (std::string_view name : kPageOnly) {
            if (parsed.offending == name) return "option " + quoted + " works only with --html";
        }
        for (std::string_view name : kPictureOnly) {
            if (parsed.offending == name)
                return "option " + quoted + " works only with --svg or --png";
        }
        if (parsed.offending == "--no-guides")
            return "option '--no-guides' works only with --svg, --png or --html";
        if (parsed.offending == "--period" || parsed.offending == "--width")
            return "option " + quoted +
                   " works only with random characters; a word repeats "
                   "at its own length";
        for (std::string_view name : kRevealOnly) {
            if (parsed.offending == name) return "option " + quoted + " works only with --reveal";
        }
        return "option " + quoted + " has no use with --reveal";
    }
    if (parsed.error == ArgumentError::OutputKind) {
        const std::string_view kind = KindOfName(parsed.options.output);
        const std::string given = parsed.options.png    ? "--png"
                                  : parsed.options.svg  ? "--svg"
                                  : parsed.options.html ? "--html"
                                                        : "plain text";
        return "the name of the output file " + quoted + " asks for " + std::string(kind) +
               ", but " + given + " was given; give the matching option or another name";
    }
    return WalkFaultMessage(parsed.error, quoted, "FILE");
}

// Buffers the stereogram lines as UTF-8, escaped for a web page with html, and writes them in
// large blocks.
class LineWriter {
public:
    LineWriter(std::FILE* out, bool crlf, bool html = false) : m_out(out), m_crlf(crlf) {
        for (int b = 0; b < 256; ++b) {
            const std::string utf8 = html
                                         ? HtmlCharacter(static_cast<unsigned char>(b))
                                         : text::Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
            Code& code = m_utf8[static_cast<std::size_t>(b)];
            std::memcpy(code.data(), utf8.data(), utf8.size());
            code[kCodeLength] = static_cast<char>(utf8.size());
        }
    }

    // Text outside the lines, such as the head of a web page.
    void WriteRaw(std::string_view text) {
        if (m_used + text.size() > m_buffer.size() && !Flush()) return;
        if (text.size() > m_buffer.size()) {
            if (std::fwrite(text.data(), 1, text.size(), m_out) != text.size()) {
                m_failed = true;
                m_error = errno;
            }
            return;
        }
        std::memcpy(m_buffer.data() + m_used, text.data(), text.size());
        m_used += text.size();
    }

    void Write(const char* line, int length) {
        if (m_used + kMaxLineBytes > m_buffer.size() && !Flush()) return;
        char* p = m_buffer.data() + m_used;
#pragma GCC unroll 4
        for (int i = 0; i < length; ++i) {
            // The whole entry is stored; the length byte and any unused ones are overwritten next.
            const Code& c = m_utf8[static_cast<unsigned char>(line[i])];
            std::memcpy(p, c.data(), c.size());
            p += c[kCodeLength];
        }
        if (m_crlf) *p++ = '\r';
        *p++ = '\n';
        m_used = static_cast<std::size_t>(p - m_buffer.data());
    }

    // False once a write has failed; Error() tells why. After a failure nothing more is written
    // and the buffer stays empty, so a writer that failed takes every further line as a no-op
    // instead of filling its buffer past the end.
    bool Flush() {
        if (!m_failed &&
            ((m_used > 0 && std::fwrite(m_buffer.data(), 1, m_used, m_out) != m_used) ||
             std::fflush(m_out) != 0)) {
            m_failed = true;
            m_error = errno;
        }
        m_used = 0;
        return !m_failed;
    }
    bool Failed() const { return m_failed; }
    int Error() const { return m_error; }

private:
    // A character's bytes (five at most, for "&amp;") followed by their number in the last byte.
    using Code = std::array<char, 8>;
    static constexpr std::size_t kCodeLength = 7;
    // Five bytes per character at most, a line end, and room for the spare bytes of the copy.
    static constexpr std::size_t kMaxLineBytes = engine::kMaxBuiltLine * 5 + 2 + sizeof(Code);

    std::FILE* m_out;
    bool m_crlf;
    bool m_failed = false;
    int m_error = 0;
    // Each byte's form in the output.
    std::array<Code, 256> m_utf8{};
    std::array<char, kChunkSize> m_buffer;
    std::size_t m_used = 0;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The characters of a line: its code points where it is UTF-8, else its bytes as Windows-1252.
std::u32string LineCharacters(std::string_view bytes) {
    std::u32string characters(bytes.size(), U'\0');
    std::size_t count = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            characters[count++] = byte;
            ++i;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = Utf8CharacterLength(bytes.substr(i), code);
        if (length == 0) {
            for (std::size_t b = 0; b < bytes.size(); ++b)
                characters[b] = text::Cp1252ToUnicode(static_cast<unsigned char>(bytes[b]));
            return characters;
        }
        characters[count++] = code;
        i += length;
    }
    characters.resize(count);
    return characters;
}

// Cuts a stereogram text into its lines of characters as it arrives. A line ends at CR LF, LF
// or a lone CR; a line end at the very end adds no line, and a UTF-8 byte order mark at the start
// is dropped. A line that is not UTF-8 is taken as Windows-1252 bytes. A line longer than reveal
// reads stops the reading, so that text without line ends (/dev/zero) is never held: at most
// four bytes per character are gathered.
class StereogramLineReader {
public:
    using LineCallback = std::function<void(std::u32string line)>;

    explicit StereogramLineReader(LineCallback onLine) : m_onLine(std::move(onLine)) {}

    // False once a line is too long; the rest of the text is not read.
    bool Feed(std::string_view chunk) {
        while (!chunk.empty() && !m_tooLong) {
            if (m_afterCr && chunk.front() == '\n') chunk.remove_prefix(1);
            m_afterCr = false;
            // A plain scan: find_first_of looks each byte up in the set with memchr.
            const auto stop = std::find_if(chunk.begin(), chunk.end(),
                                           [](char c) { return c == '\r' || c == '\n'; });
            const std::size_t end = stop == chunk.end()
                                        ? std::string_view::npos
                                        : static_cast<std::size_t>(stop - chunk.begin());
            const std::string_view piece = chunk.substr(0, end);
            if (m_line.size() + piece.size() > MaxLineBytes()) {
                m_tooLong = true;
                break;
            }
            m_line.append(piece);
            if (end == std::string_view::npos) break;
            m_afterCr = chunk[end] == '\r';
            chunk.remove_prefix(end + 1);
            EndLine();
        }
        return !m_tooLong;
    }

    // Hands out the last line if it has no line end.
    bool Finish() {
        if (!m_tooLong && !m_line.empty()) {
            StripByteOrderMark();
            if (!m_line.empty()) EndLine();
        }
        return !m_tooLong;
    }

    // The number of the line being read, 1-based.
    std::size_t LineNumber() const { return m_lines + 1; }

private:
    // A character takes up to four bytes in UTF-8; the first line may carry a byte order mark as
    // well.
    std::size_t MaxLineBytes() const {
        return static_cast<std::size_t>(engine::kMaxRevealLine) * 4 + (m_lines == 0 ? 3 : 0);
    }

    void StripByteOrderMark() {
        if (m_lines == 0 && std::string_view(m_line).starts_with("\xEF\xBB\xBF"))
            m_line.erase(0, 3);
    }

    void EndLine() {
        StripByteOrderMark();
        std::u32string line = LineCharacters(m_line);
        m_line.clear();
        if (line.size() > static_cast<std::size_t>(engine::kMaxRevealLine)) {
            m_tooLong = true;
            return;
        }
        ++m_lines;
        m_onLine(std::move(line));
    }

    LineCallback m_onLine;
    std::string m_line;  // the bytes of the open line
    std::size_t m_lines = 0;
    bool m_afterCr = false;  // a LF at the start of the next piece ends no line
    bool m_tooLong = false;
};

// Collects output in large blocks; the first failed write ends all writing.
class BlockWriter {
public:
    explicit BlockWriter(std::FILE* out) : m_out(out) { m_buffer.reserve(kChunkSize); }

    void Append(std::string_view bytes) {
        if (m_failed) return;
        m_buffer.append(bytes);
        if (m_buffer.size() >= kChunkSize) Flush();
    }

    // False once a write has failed; Error() tells why. As with LineWriter, a failed writer
    // holds nothing and writes nothing more.
    bool Flush() {
        if (!m_failed && ((!m_buffer.empty() && std::fwrite(m_buffer.data(), 1, m_buffer.size(),
                                                            m_out) != m_buffer.size()) ||
                          std::fflush(m_out) != 0)) {
            m_failed = true;
            m_error = errno;
        }
        m_buffer.clear();
        return !m_failed;
    }
    bool Failed() const { return m_failed; }
    int Error() const { return m_error; }

private:
    std::FILE* m_out;
    std::string m_buffer;
    bool m_failed = false;
    int m_error = 0;
};

std::string OutputError(std::string_view outputName, int error) {
    return std::string(kProgram) + ": " + std::string(outputName) + ": " + std::strerror(error);
}

std::string InputError(const std::string& inputName, int error) {
    return std::string(kProgram) + ": " + Shown(inputName) + ": " + std::strerror(error);
}

const char* SideName(engine::CopySide side) {
    return side == engine::CopySide::Right ? "copies from the right" : "copies from the left";
}

const char* ViewingName(engine::Viewing viewing) {
    return viewing == engine::Viewing::Cross ? "cross viewing (nearer repeats wider)"
                                             : "parallel viewing (nearer repeats narrower)";
}

std::string Percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", 100.0 * share);
    return text;
}

std::string Percent(double part, double whole) { return Percent(whole == 0 ? 0.0 : part / whole); }

// --verbose: what the viewing was decided from, and how sure that is.
std::string ViewingBasisText(const engine::RevealSummary& s) {
    using engine::ViewingBasis;
    switch (s.basis) {
        case ViewingBasis::Told:
            return "as told";
        case ViewingBasis::Marked:
            return "sure: this program's crossed lines, told by the blanks they start with";
        case ViewingBasis::Misses:
            return "sure: the other viewing leaves " + Percent(s.otherViewingMisses) +
                   " of columns without a fitting level, this one " + Percent(s.viewingMisses);
        case ViewingBasis::Offsets:
            return "likely: rows read relative to their start fit it better";
        case ViewingBasis::Guess:
            break;
    }
    return "a guess: both viewings fit alike, and the background is taken for the farthest "
           "plane";
}

// --verbose: how the lines from `firstLine` (0-based) on are read.
std::string ReadingLine(std::size_t firstLine, const engine::Reading& reading,
                        const engine::RevealSummary& summary) {
    std::string line = std::string(kProgram) + ": line " + std::to_string(firstLine + 1) + " on: ";
    if (reading.period == 0) return line + "no period found, every row blank";
    line += "period " + std::to_string(reading.period) + " (--width " +
            std::to_string(reading.period + 1) + "), " + SideName(reading.side) + ", " +
            ViewingName(reading.viewing);
    if (reading.indent > 0)
        line += ", " + std::to_string(reading.indent) + " leading blanks skipped";
    if (reading.offset > 0 && !reading.relative)
        line += ", levels counted from " + std::to_string(reading.offset);
    return line + " (viewing " + ViewingBasisText(summary) + ")";
}

// --verbose: how one row fits its reading, against chance and the readings next to it.
std::string RowFitLine(std::size_t number, const engine::RevealedRow& row) {
    const engine::RowFit& fit = row.fit;
    std::string line = std::string(kProgram) + ": row " + std::to_string(number) + ": ";
    if (fit.columns == 0) return line + "no columns to read";
    char chance[32];
    std::snprintf(chance, sizeof chance, "%.1f", fit.chance);
    line += std::to_string(fit.fitting) + " of " + std::to_string(fit.columns) +
            " columns fit, " + chance + " by chance";
    if (fit.otherViewing >= 0)
        line += ", " + std::to_string(fit.otherViewing) + " with the other viewing";
    if (fit.otherPeriodFitting >= 0)
        line += ", " + std::to_string(fit.otherPeriodFitting) + " with period " +
                std::to_string(fit.otherPeriod);
    return line + (row.depths.empty() ? " (blank)" : "");
}

// --verbose: what came of it.
std::string SummaryLine(const engine::RevealSummary& s) {
    return std::string(kProgram) + ": " + std::to_string(s.lines) + " lines, " +
           std::to_string(s.blankLines) + " blank (no stereogram line), " +
           std::to_string(s.offsetLines) + " read relative to their start; of " +
           std::to_string(s.columns) + " columns " + Percent(s.forced, s.columns) + " forced, " +
           Percent(s.fitting, s.columns) + " with a fitting level, " +
           Percent(s.unknown, s.columns) + " shown '?'; " +
           std::to_string(s.chanceLines) +
           " left blank as fitting no better than chance; the lines read fit " +
           Percent(s.fitFitting, s.fitColumns) + " of columns, chance " +
           Percent(s.fitChance, s.fitColumns);
}

int RunReveal(const BuildOptions& options, std::FILE* input, const std::string& inputName,
              std::FILE* out, std::string_view outName, std::FILE* err) {
    BlockWriter writer(out);
    const std::string_view lineEnd = options.crlf ? "\r\n" : "\n";
    std::size_t rows = 0;
    engine::RevealStream* reading = nullptr;
    engine::RevealStream stream(
        engine::RevealOptions{options.period, options.side, options.viewing, options.verbose},
        [&](const engine::RevealedRow& row) {
            writer.Append(row.depths);
            writer.Append(lineEnd);
            if (options.verbose) PrintLine(err, RowFitLine(++rows, row));
        },
        [&](std::size_t firstLine, const engine::Reading& read) {
            if (options.verbose) PrintLine(err, ReadingLine(firstLine, read, reading->Summary()));
        });
    reading = &stream;
    StereogramLineReader reader([&](std::u32string line) { stream.Feed(std::move(line)); });
    std::string chunk(kChunkSize, '\0');
    bool whole = true;  // no line was too long
    for (;;) {
        const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), input);
        whole = reader.Feed(std::string_view(chunk.data(), n));
        if (!whole || writer.Failed()) break;
        if (n < chunk.size()) {
            if (std::ferror(input)) {
                const int error = errno;
                writer.Flush();
                PrintLine(err, InputError(inputName, error));
                return kExitIo;
            }
            whole = reader.Finish();
            break;
        }
    }
    // The lines before a line that is too long are revealed as if the text ended there.
    stream.Finish();
    if (options.verbose) PrintLine(err, SummaryLine(stream.Summary()));
    if (!writer.Flush()) {
        PrintLine(err, OutputError(outName, writer.Error()));
        return kExitIo;
    }
    if (!whole) {
        PrintLine(err, std::string(kProgram) + ": " + Shown(inputName) + ": line " +
                           std::to_string(reader.LineNumber()) + " has more than " +
                           std::to_string(engine::kMaxRevealLine) +
                           " characters; reveal reads lines of at most that many");
        return kExitIo;
    }
    if (!stream.Summary().Found()) {
        PrintLine(err, std::string(kProgram) + ": " + Shown(inputName) +
                           ": no stereogram found: no line fits a reading better than chance");
        return kExitNoStereogram;
    }
    return kExitOk;
}

// The number of bytes of the character at the start of a UTF-8 text, 0 where it is not
// well-formed or has no byte in Windows-1252. Utf8ToCp1252 is strict, so the shortest prefix it
// takes is one whole character.
std::size_t FirstCharacterLength(std::string_view utf8) {
    for (std::size_t length = 1; length <= 4 && length <= utf8.size(); ++length) {
        if (text::Utf8ToCp1252(utf8.substr(0, length))) return length;
    }
    return 0;
}

// The word in Windows-1252, or the one line that says why it cannot be used.
struct WordResult {
    std::string word;
    std::string problem;
};

WordResult CheckCommandLineWord(std::string_view utf8) {
    const std::string range = "the word needs " + std::to_string(engine::kMinWord) + " to " +
                              std::to_string(engine::kMaxWord) +
                              " characters that print as one sign each";
    WordResult result;
    std::size_t position = 1;
    for (std::string_view rest = utf8; !rest.empty(); ++position) {
        const std::size_t length = FirstCharacterLength(rest);
        if (length == 0) {
            result.problem = "character " + std::to_string(position) +
                             " of the word is not one of Windows-1252; " + range;
            return result;
        }
        result.word += *text::Utf8ToCp1252(rest.substr(0, length));
        rest.remove_prefix(length);
    }
    const engine::WordCheck check = engine::CheckWord(result.word);
    if (check.problem == engine::WordProblem::Length) {
        result.problem = "the word has " + std::to_string(result.word.size()) +
                         " characters; it needs " + std::to_string(engine::kMinWord) + " to " +
                         std::to_string(engine::kMaxWord) + " (or none, for random characters)";
    } else if (check.problem == engine::WordProblem::Unprintable) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X",
                      static_cast<unsigned>(text::Cp1252ToUnicode(
                          static_cast<unsigned char>(result.word[check.position]))));
        result.problem = "character " + std::to_string(check.position + 1) + " of the word (" +
                         code + ") does not print as one sign; " + range;
    }
    return result;
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& args) {
    ParsedArguments parsed;
    std::vector<const OptionSpec*> given;  // for the combinations checked at the end
    bool pathGiven = false;
    if (!WalkArguments(args, FindOption, parsed.options, parsed.options.path, pathGiven, given,
                       parsed.error, parsed.offending)) {
        return parsed;
    }
    auto wasGiven = [&](std::string_view name) {
        return std::find_if(given.begin(), given.end(), [name](const OptionSpec* spec) {
                   return spec->name == name;
               }) != given.end();
    };
    // Without --html, --svg or --png, a file named for one of them gets that kind; with one, a
    // file named for another is a mistake worth stopping for.
    BuildOptions& wanted = parsed.options;
    if (const std::string_view kind = KindOfName(wanted.output);
        !kind.empty() && !wanted.reveal) {
        const bool any = wanted.html || wanted.svg || wanted.png;
        if (!any) {
            (kind == "--png" ? wanted.png
             : kind == "--svg" ? wanted.svg
                               : wanted.html) = true;
        } else if (!wasGiven(kind)) {
            parsed.error = ArgumentError::OutputKind;
            parsed.offending = wanted.output;
            return parsed;
        }
    }
    // The reading options belong to revealing; the word, the seed, the page and the pictures
    // only shape what a build makes, and a title needs a page.
    std::vector<std::string_view> misplaced =
        parsed.options.reveal
            ? std::vector<std::string_view>{"--word", "--seed", "--html", "--svg", "--png"}
            : std::vector<std::string_view>(std::begin(kRevealOnly), std::end(kRevealOnly));
    const bool picture = parsed.options.svg || parsed.options.png;
    if (!parsed.options.html)
        misplaced.insert(misplaced.end(), std::begin(kPageOnly), std::end(kPageOnly));
    if (!picture)
        misplaced.insert(misplaced.end(), std::begin(kPictureOnly), std::end(kPictureOnly));
    if (!picture && !parsed.options.html) misplaced.push_back("--no-guides");
    for (std::string_view name : misplaced) {
        if (wasGiven(name)) {
            parsed.error = ArgumentError::Conflict;
            parsed.offending = name;
            return parsed;
        }
    }
    for (const auto& [first, second] : kExclusive) {
        if (wasGiven(first) && wasGiven(second)) {
            parsed.error = ArgumentError::Exclusive;
            parsed.offending = second;
            return parsed;
        }
    }
    BuildOptions& options = parsed.options;
    if (!options.periodOption.empty()) {
        const std::string_view name =
            std::string_view(options.periodOption).substr(0, options.periodOption.find(' '));
        if (options.reveal) {
            if (options.period < engine::kMinRevealPeriod ||
                options.period > engine::kMaxRevealPeriod) {
                parsed.error = ArgumentError::BadValue;
                parsed.offending = options.periodOption;
            }
        } else if (!options.word.empty()) {
            parsed.error = ArgumentError::Conflict;
            parsed.offending = name;
        } else if (options.period < engine::kMinRandomPeriod ||
                   options.period > engine::kMaxRandomPeriod) {
            parsed.error = ArgumentError::BuildPeriod;
            parsed.offending = options.periodOption;
        }
    }
    return parsed;
}

std::FILE* OpenForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

namespace {

// The output named by -o, as a stream the writers above can use: every byte goes to the file
// layer's writer (document/files.h), which replaces the file only at Commit. A failed write
// shows on the stream as errno; the writer's own words are kept for the message.
class OutputFile {
public:
    // Empty when the file can be written; else the line that says why not.
    std::string Start(document::FileSystem& files, const std::string& path) {
        m_name = Shown(path);
        document::StartedWrite started = files.StartWrite(path);
        if (started.error) return Message(*started.error);
        m_writer = std::move(started.writer);
        const cookie_io_functions_t functions{nullptr, &OutputFile::Write, nullptr, nullptr};
        m_stream = fopencookie(this, "w", functions);
        if (m_stream == nullptr) return OutputError(m_name, errno);
        return {};
    }
    ~OutputFile() {
        if (m_stream != nullptr) std::fclose(m_stream);
    }

    std::FILE* Stream() const { return m_stream; }
    const std::string& Name() const { return m_name; }

    // Empty once the whole file is in place.
    std::string Commit() {
        const bool flushed = std::fflush(m_stream) == 0;
        if (!m_failure && !flushed) return OutputError(m_name, errno);
        if (!m_failure) m_failure = m_writer->Commit();
        return m_failure ? Message(*m_failure) : std::string();
    }

private:
    static ssize_t Write(void* cookie, const char* bytes, std::size_t size) {
        auto& self = *static_cast<OutputFile*>(cookie);
        if (!self.m_failure) self.m_failure = self.m_writer->Append(std::string_view(bytes, size));
        if (!self.m_failure) return static_cast<ssize_t>(size);
        errno = Errno(*self.m_failure);
        return -1;
    }
    static int Errno(const document::FileError& error) {
        if (error.system != 0) return error.system;
        return error.number == document::kErrDiskFull ? ENOSPC : EIO;
    }
    std::string Message(const document::FileError& error) const {
        const std::string reason =
            error.reason.empty() ? std::string(std::strerror(Errno(error))) : error.reason;
        return std::string(kProgram) + ": " + m_name + ": " + reason;
    }

    std::string m_name;
    std::unique_ptr<document::FileWriter> m_writer;
    std::optional<document::FileError> m_failure;
    std::FILE* m_stream = nullptr;
};

using Row = std::array<char, engine::kRowCells>;

// Reads the whole map from input, handing each row to onRow, until the end or until stop()
// says so. False on a read error, with errno.
bool ReadRows(std::FILE* input, const std::function<void(const Row&)>& onRow,
              const std::function<bool()>& stop) {
    engine::RowReader reader(onRow);
    engine::DepthFileNormaliser normaliser;
    std::string chunk(kChunkSize, '\0');
    std::string text;
    text.reserve(2 * kChunkSize);
    for (;;) {
        const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), input);
        text.clear();
        normaliser.Feed(std::string_view(chunk.data(), n), text);
        reader.Feed(text);
        if (stop()) return true;
        if (n < chunk.size()) {
            if (std::ferror(input)) return false;
            break;
        }
    }
    normaliser.Finish();
    reader.Finish();
    return true;
}

// Where input can be read a second time from: a regular file's position now; nullopt for a
// pipe, a terminal or a device.
std::optional<off_t> RereadablePosition(std::FILE* input) {
    const int fd = ::fileno(input);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) return std::nullopt;
    const off_t position = ::ftello(input);
    if (position < 0) return std::nullopt;
    return position;
}

// `counted`: rows is the map's; else the map has more rows than a picture takes.
std::string PictureTooLarge(const PngLayout& layout, std::size_t rows, bool counted) {
    PngLayout tall = layout;
    tall.rows = static_cast<int>(std::min<std::size_t>(rows, 1'000'000'000));
    PngLayout smallest = layout;
    smallest.cellHeight = kMinCellHeight;
    const std::string most = std::to_string(PngMaxRows(layout)) + " rows at --cell-height " +
                             std::to_string(layout.cellHeight) + " (" +
                             std::to_string(PngMaxRows(smallest)) + " at --cell-height " +
                             std::to_string(kMinCellHeight) + ")";
    const std::string advice = ": split the map, or use --svg";
    if (!counted) {
        return std::string(kProgram) + ": the map has too many rows for a PNG, which is at most " +
               std::to_string(kMaxPngSide) + " pixels high: " + most + advice;
    }
    return std::string(kProgram) + ": the map's " + std::to_string(rows) +
           " rows would make a PNG " + std::to_string(PngHeight(tall)) +
           " pixels high; a PNG is at most " + std::to_string(kMaxPngSide) + ", " + most + advice;
}

PageLanguage LanguageOfEnvironment() {
    return PageLanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                  std::getenv("LANG"));
}

}  // namespace

int RunBuild(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err,
             const FileOpener& open, document::FileSystem& files) {
    const ParsedArguments parsed = ParseArguments(args);
    if (parsed.error != ArgumentError::None) {
        PrintLine(err, std::string(kProgram) + ": " + ArgumentMessage(parsed));
        PrintLine(err, "Try 'tiefbild-build --help'.");
        return kExitUsage;
    }
    const BuildOptions& options = parsed.options;
    if (options.help) {
        if (std::fwrite(kUsage.data(), 1, kUsage.size(), out) != kUsage.size() ||
            std::fflush(out) != 0) {
            PrintLine(err, OutputError("standard output", errno));
            return kExitIo;
        }
        return kExitOk;
    }

    const WordResult word = CheckCommandLineWord(options.word);
    if (!word.problem.empty()) {
        PrintLine(err, std::string(kProgram) + ": " + word.problem);
        return kExitUsage;
    }

    std::FILE* input = in;
    std::string inputName = "standard input";
    std::unique_ptr<std::FILE, FileCloser> opened;
    if (options.path.empty()) {
        PrintLine(err, std::string(kProgram) +
                           ": the file name is empty; name a file, or - for standard input");
        return kExitIo;
    }
    if (options.path != "-") {
        inputName = options.path;
        errno = 0;
        opened.reset(open(options.path));
        if (!opened) {
            PrintLine(err, InputError(inputName, errno));
            return kExitIo;
        }
        input = opened.get();
    }

    // The output: a file replaced whole only when everything reached it, or standard output.
    std::unique_ptr<OutputFile> outputFile;
    std::string outName = "standard output";
    if (!options.output.empty() && options.output != "-") {
        outputFile = std::make_unique<OutputFile>();
        if (const std::string problem = outputFile->Start(files, options.output); !problem.empty()) {
            PrintLine(err, problem);
            return kExitIo;
        }
        out = outputFile->Stream();
        outName = outputFile->Name();
    } else if (options.png && ::isatty(::fileno(out))) {
        PrintLine(err, std::string(kProgram) +
                           ": a PNG picture is no text for the terminal; name a file with -o FILE");
        return kExitUsage;
    }
    // Every failure below returns before Commit, and the file that was there stays as it was.
    const auto finish = [&](int status) {
        if (status != kExitOk || !outputFile) return status;
        if (const std::string problem = outputFile->Commit(); !problem.empty()) {
            PrintLine(err, problem);
            return kExitIo;
        }
        return status;
    };

    if (options.reveal) return finish(RunReveal(options, input, inputName, out, outName, err));

    engine::SeededRandom random(options.seed.value_or(engine::TimeOfDaySeed()));
    engine::LineBuilder builder(word.word, random,
                                options.period == 0 ? engine::kRandomPeriod : options.period);
    // The background repeats every Width() - 1 columns: the period, or a word's length.
    const int period = builder.Width() - 1;
    const bool crossed = options.viewing == engine::Viewing::Cross;
    const bool picture = options.svg || options.png;
    // Both pictures, SVG and PNG, are laid out alike; the rows are known once the map is read.
    PictureLayout layout;
    layout.columns = builder.LineLength();
    layout.period = period;
    layout.cellHeight = options.cellHeight;
    layout.dark = options.dark;
    layout.guides = options.guides;
    const std::size_t maxPngRows = static_cast<std::size_t>(PngMaxRows(layout));

    // Crossed depth is turned round within the whole map's levels, known only at its end, and a
    // picture's size, too, is known only there: the map is read through once before building,
    // or, where it cannot be read twice, held.
    const bool wholeMapFirst = crossed || picture;
    const std::optional<off_t> start =
        wholeMapFirst ? RereadablePosition(input) : std::optional<off_t>();
    std::vector<Row> heldRows;
    std::size_t rows = 0;
    engine::LevelRange range;
    if (wholeMapFirst) {
        const bool read = ReadRows(
            input,
            [&](const Row& row) {
                ++rows;
                range.Add(row);
                if (!start && (!options.png || rows <= maxPngRows)) heldRows.push_back(row);
            },
            // A map that is not held is counted to its end, so the message can tell its size.
            [&] { return options.png && !start && rows > maxPngRows; });
        if (!read) {
            PrintLine(err, InputError(inputName, errno));
            return kExitIo;
        }
    }
    if (options.png && rows > maxPngRows) {
        PrintLine(err, PictureTooLarge(layout, rows, start.has_value()));
        return kExitUsage;
    }
    if (start && ::fseeko(input, *start, SEEK_SET) != 0) {
        PrintLine(err, InputError(inputName, errno));
        return kExitIo;
    }

    auto writer = std::make_unique<LineWriter>(out, options.crlf, options.html);
    const std::string_view lineEnd = options.crlf ? "\r\n" : "\n";
    layout.rows = static_cast<int>(rows);
    PictureRenderer renderer;
    if (options.html) {
        HtmlPage page;
        page.title = options.title;
        page.language = options.language.value_or(LanguageOfEnvironment());
        page.columns = builder.LineLength();
        page.period = period;
        page.guides = options.guides;
        page.crossed = crossed;
        writer->WriteRaw(HtmlPageHead(page, lineEnd));
    } else if (options.svg) {
        writer->WriteRaw(SvgHead(layout));
    } else if (options.png) {
        // PNG is drawn by a program of its own.
        std::string looked;
        const std::string pictureProgram = FindPictureProgram(looked);
        if (pictureProgram.empty()) {
            PrintLine(err, std::string(kProgram) +
                               ": PNG pictures need tiefbild-picture, which is not at " +
                               Shown(looked) + "; --svg makes a picture without it");
            return kExitIo;
        }
        if (const std::string problem = renderer.Start(pictureProgram, layout);
            !problem.empty()) {
            PrintLine(err, std::string(kProgram) + ": " + problem);
            return kExitIo;
        }
    }

    // A second reading of a file that changed in between builds no more lines than the first.
    int row = 0;
    const auto buildRow = [&](const Row& depths) {
        if (wholeMapFirst && static_cast<std::size_t>(row) >= rows) return;
        char line[engine::kMaxBuiltLine];
        const Row cells = crossed ? engine::CrossedRow(depths, range) : depths;
        const int length = builder.BuildLine(cells, line);
        // Crossed lines tell reveal so by where their random characters start.
        if (crossed)
            engine::MarkCrossedLine(line, length, period, cells,
                                    engine::CrossedLead(range, period));
        const std::string_view built(line, static_cast<std::size_t>(length));
        if (options.svg) {
            writer->WriteRaw(SvgLine(layout, row, built));
        } else if (options.png) {
            renderer.Line(built);
        } else {
            writer->Write(line, length);
        }
        ++row;
    };
    if (wholeMapFirst && !start) {
        for (const Row& held : heldRows) {
            if (writer->Failed()) break;
            buildRow(held);
        }
    } else if (!ReadRows(input, buildRow, [&] { return writer->Failed(); })) {
        PrintLine(err, InputError(inputName, errno));
        return kExitIo;
    }

    if (options.png) {
        int outputError = 0;
        if (const std::string problem = renderer.Finish(out, outputError); !problem.empty()) {
            PrintLine(err, outputError != 0 ? OutputError(outName, outputError)
                                            : std::string(kProgram) + ": " + problem);
            return kExitIo;
        }
    }
    if (options.svg) writer->WriteRaw(SvgTail());
    if (options.html) writer->WriteRaw(HtmlPageTail(lineEnd));
    if (!writer->Flush()) {
        PrintLine(err, OutputError(outName, writer->Error()));
        return kExitIo;
    }
    return finish(kExitOk);
}

}  // namespace tiefbild::cli
