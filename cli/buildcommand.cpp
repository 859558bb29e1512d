#include "cli/buildcommand.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/depthfile.h"
#include "engine/builder.h"
#include "engine/depthmap.h"
#include "engine/reveal.h"
#include "cli/htmlpage.h"
#include "text/cp1252.h"
#include "text/strings.h"

namespace tiefbild::cli {

namespace {

constexpr std::string_view kProgram = "tiefbild-build";
constexpr int kTextWordLength = 38;
constexpr int kTextLengthLabel = 39;
constexpr std::size_t kChunkSize = 64 * 1024;

constexpr std::string_view kUsage =
    "Usage: tiefbild-build [OPTION]... [FILE|-]\n"
    "   or: tiefbild-build --reveal [--width W] [--crlf] [FILE|-]\n"
    "Build the text stereogram of a depth map and write it to standard output;\n"
    "with --reveal, read a stereogram and write the depth map that built it.\n"
    "\n"
    "The depth map is read from FILE, or from standard input when FILE is - or missing:\n"
    "lines of digits 0-9, one per column (at most 64 columns), a higher digit standing\n"
    "for a raised area. Lines may end in CR LF, CR or LF. The output is UTF-8.\n"
    "\n"
    "  --word WORD   repeat WORD (12 to 18 characters of Windows-1252) instead of\n"
    "                random characters; an empty WORD means random characters\n"
    "  --seed N      seed the random characters with N (0 to 2^64-1), so that the\n"
    "                same map gives the same bytes; without it, the time of day\n"
    "  --crlf        end the output lines with CR LF instead of LF\n"
    "  --html        write a web page (HTML5, UTF-8) that shows the stereogram in\n"
    "                a monospace font, instead of plain lines\n"
    "  --title TEXT  with --html: the page's title (UTF-8); Tiefbild without it\n"
    "  --reveal      read stereogram lines (UTF-8 or Windows-1252) and write the\n"
    "                depth map that built them, one row of digits per line\n"
    "  --width W     with --reveal: the pattern width, 16 for random characters or\n"
    "                the word's length + 1 (13 to 19); without it, the width is\n"
    "                worked out for each line\n"
    "  --help        show this help and exit\n"
    "\n"
    "What --reveal recovers: the depth of every column whose character can only\n"
    "have been copied from one place (about three columns in four with random\n"
    "characters, fewer with a word, as words repeat letters), and most other\n"
    "columns by keeping the surface continuous with its neighbours left, right,\n"
    "above and below, as the eye does: on drawn maps 98.6% of all columns come\n"
    "back right with random characters and 97.8% with a word in our tests.\n"
    "What it cannot: where several depths give the very same characters, the line\n"
    "cannot tell them apart, so a narrow band may come back at the level around\n"
    "it and edges may move by a column; it writes '?' where nothing around decides\n"
    "and where no depth fits at all (text the builder did not make). Columns the\n"
    "pattern never reaches are left out: a word longer than 15 characters loses\n"
    "the last W - 16 of the 64. Rarely, with a word of 16 to 18 characters, a line\n"
    "also fits a smaller width; reveal takes the smaller, and --width decides.\n"
    "\n"
    "Exit status: 0 done, 1 the file could not be read or the output not written,\n"
    "2 bad arguments or a word of the wrong length.\n";

// One entry per option; a new option is one more line here and a field in BuildOptions.
struct OptionSpec {
    std::string_view name;
    bool takesValue;
    bool (*apply)(BuildOptions& options, std::string_view value);  // false: value refused
};

bool ApplySeed(BuildOptions& options, std::string_view value) {
    std::uint64_t seed = 0;
    const char* const end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, seed);
    if (value.empty() || error != std::errc() || stop != end) return false;
    options.seed = seed;
    return true;
}

bool ApplyWidth(BuildOptions& options, std::string_view value) {
    int width = 0;
    const char* const end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, width);
    if (value.empty() || error != std::errc() || stop != end || width < engine::kMinRevealWidth ||
        width > engine::kMaxRevealWidth)
        return false;
    options.width = width;
    return true;
}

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
    {"--html", false, [](BuildOptions& o, std::string_view) { return o.html = true; }},
    {"--title", true,
     [](BuildOptions& o, std::string_view v) {
         o.title = v;
         return text::IsUtf8(v);  // the page declares UTF-8
     }},
    {"--help", false, [](BuildOptions& o, std::string_view) { return o.help = true; }},
    {"-h", false, [](BuildOptions& o, std::string_view) { return o.help = true; }},
};

const OptionSpec* FindOption(std::string_view name) {
    for (const OptionSpec& spec : kOptions) {
        if (spec.name == name) return &spec;
    }
    return nullptr;
}

void PrintLine(std::FILE* stream, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
}

std::string ArgumentMessage(const ParsedArguments& parsed) {
    const std::string quoted = "'" + parsed.offending + "'";
    switch (parsed.error) {
        case ArgumentError::UnknownOption:
            return "unknown option " + quoted;
        case ArgumentError::MissingValue:
            return "option " + quoted + " needs a value";
        case ArgumentError::BadValue:
            return "bad value in " + quoted;
        case ArgumentError::ExtraOperand:
            return "only one FILE may be given, not also " + quoted;
        case ArgumentError::Conflict:
            if (parsed.offending == "--width") return "option '--width' works only with --reveal";
            if (parsed.offending == "--title") return "option '--title' works only with --html";
            return "option " + quoted + " has no use with --reveal";
        case ArgumentError::None:
            break;
    }
    return {};
}

// Buffers the stereogram lines as UTF-8, escaped for a web page with html, and writes them in
// large blocks.
class LineWriter {
public:
    LineWriter(std::FILE* out, bool crlf, bool html = false) : m_out(out), m_crlf(crlf) {
        for (int b = 0; b < 256; ++b) {
            const std::string utf8 =
                html ? HtmlCharacter(static_cast<unsigned char>(b))
                     : text::Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
            Code& code = m_utf8[static_cast<std::size_t>(b)];
            std::memcpy(code.data(), utf8.data(), utf8.size());
            code[kCodeLength] = static_cast<char>(utf8.size());
        }
    }

    // Text outside the lines, such as the head of a web page.
    void WriteRaw(std::string_view text) {
        if (m_used + text.size() > m_buffer.size()) Flush();
        if (text.size() > m_buffer.size()) {
            if (!m_failed && std::fwrite(text.data(), 1, text.size(), m_out) != text.size()) {
                m_failed = true;
                m_error = errno;
            }
            return;
        }
        std::memcpy(m_buffer.data() + m_used, text.data(), text.size());
        m_used += text.size();
    }

    void Write(const char* line, int length) {
        if (m_used + kMaxLineBytes > m_buffer.size()) Flush();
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

    // False once a write has failed; Error() tells why.
    bool Flush() {
        if (m_failed) return false;
        if ((m_used > 0 && std::fwrite(m_buffer.data(), 1, m_used, m_out) != m_used) ||
            std::fflush(m_out) != 0) {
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
    static constexpr std::size_t kMaxLineBytes = engine::kMaxLine * 5 + 2 + sizeof(Code);

    std::FILE* m_out;
    bool m_crlf;
    bool m_failed = false;
    int m_error = 0;
    // Each byte's form in the output.
    std::array<Code, 256> m_utf8{};
    std::array<char, 64 * 1024> m_buffer;
    std::size_t m_used = 0;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The lines of a stereogram text in Windows-1252. A line ends at CR LF, LF or a lone CR; a line
// end at the very end adds no line, and a UTF-8 byte order mark at the start is dropped. A line
// that is not UTF-8 the code page can hold is taken as Windows-1252 bytes as it stands.
std::vector<std::string> StereogramLines(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
        const std::string_view line = bytes.substr(pos, end - pos);
        std::optional<std::string> cp1252 = text::Utf8ToCp1252(line);
        lines.push_back(cp1252 ? std::move(*cp1252) : std::string(line));
        pos = end + 1;
        if (end < bytes.size() && bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
    }
    return lines;
}

int RunReveal(const BuildOptions& options, std::FILE* input, const std::string& inputName,
              std::FILE* out, std::FILE* err) {
    std::string bytes;
    std::string chunk(kChunkSize, '\0');
    for (;;) {
        const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), input);
        bytes.append(chunk, 0, n);
        if (n < chunk.size()) break;
    }
    if (std::ferror(input)) {
        PrintLine(err, std::string(kProgram) + ": " + inputName + ": " + std::strerror(errno));
        return kExitIo;
    }
    const std::vector<engine::RevealedRow> rows =
        engine::Reveal(StereogramLines(bytes), options.width);
    std::string map;
    map.reserve(rows.size() * (engine::kRowCells + 2));
    for (const engine::RevealedRow& row : rows) {
        map += row.depths;
        map += options.crlf ? "\r\n" : "\n";
    }
    if (std::fwrite(map.data(), 1, map.size(), out) != map.size() || std::fflush(out) != 0) {
        PrintLine(err, std::string(kProgram) + ": standard output: " + std::strerror(errno));
        return kExitIo;
    }
    return kExitOk;
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& args) {
    ParsedArguments parsed;
    std::vector<std::string_view> given;  // option names, for the combinations checked at the end
    bool pathGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (isOption && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!isOption) {
            if (pathGiven) {
                parsed.error = ArgumentError::ExtraOperand;
                parsed.offending = arg;
                return parsed;
            }
            parsed.options.path = arg;
            pathGiven = true;
            continue;
        }
        const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
        const std::string_view name = arg.substr(0, equals);
        const OptionSpec* spec = FindOption(name);
        if (spec == nullptr) {
            parsed.error = ArgumentError::UnknownOption;
            parsed.offending = name;
            return parsed;
        }
        std::string_view value;
        if (equals != std::string_view::npos) {
            if (!spec->takesValue) {
                parsed.error = ArgumentError::BadValue;
                parsed.offending = arg;
                return parsed;
            }
            value = arg.substr(equals + 1);
        } else if (spec->takesValue) {
            if (i + 1 >= args.size()) {
                parsed.error = ArgumentError::MissingValue;
                parsed.offending = name;
                return parsed;
            }
            value = args[++i];
        }
        if (!spec->apply(parsed.options, value)) {
            parsed.error = ArgumentError::BadValue;
            parsed.offending = std::string(name) + " " + std::string(value);
            return parsed;
        }
        given.push_back(spec->name);
    }
    auto wasGiven = [&](std::string_view name) {
        return std::find(given.begin(), given.end(), name) != given.end();
    };
    // The width belongs to revealing; the word, the seed and the page only shape what a build
    // makes, and a title needs a page.
    std::vector<std::string_view> misplaced =
        parsed.options.reveal ? std::vector<std::string_view>{"--word", "--seed", "--html"}
                              : std::vector<std::string_view>{"--width"};
    if (!parsed.options.html) misplaced.push_back("--title");
    for (std::string_view name : misplaced) {
        if (wasGiven(name)) {
            parsed.error = ArgumentError::Conflict;
            parsed.offending = name;
            break;
        }
    }
    return parsed;
}

int RunBuild(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
    const ParsedArguments parsed = ParseArguments(args);
    if (parsed.error != ArgumentError::None) {
        PrintLine(err, std::string(kProgram) + ": " + ArgumentMessage(parsed));
        PrintLine(err, "Try 'tiefbild-build --help'.");
        return kExitUsage;
    }
    const BuildOptions& options = parsed.options;
    if (options.help) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), out);
        return std::fflush(out) == 0 ? kExitOk : kExitIo;
    }

    const std::optional<std::string> word = text::Utf8ToCp1252(options.word);
    if (!word) {
        PrintLine(err, text::Text(text::kTextWordNotShowable));
        return kExitUsage;
    }
    if (!word->empty() && (word->size() < engine::kMinWord || word->size() > engine::kMaxWord)) {
        PrintLine(err, text::Text(kTextWordLength));
        PrintLine(err, text::Text(kTextLengthLabel) + " " + std::to_string(word->size()));
        return kExitUsage;
    }

    std::FILE* input = in;
    std::string inputName = "standard input";
    std::unique_ptr<std::FILE, FileCloser> opened;
    if (options.path != "-") {
        inputName = options.path;
        opened.reset(std::fopen(options.path.c_str(), "rb"));
        if (!opened) {
            PrintLine(err, std::string(kProgram) + ": " + inputName + ": " + std::strerror(errno));
            return kExitIo;
        }
        input = opened.get();
    }
    if (options.reveal) return RunReveal(options, input, inputName, out, err);

    engine::SeededRandom random(options.seed.value_or(engine::TimeOfDaySeed()));
    engine::LineBuilder builder(*word, random);
    auto writer = std::make_unique<LineWriter>(out, options.crlf, options.html);
    const std::string_view lineEnd = options.crlf ? "\r\n" : "\n";
    if (options.html) writer->WriteRaw(HtmlPageHead(options.title, lineEnd));
    engine::RowReader reader([&](const std::array<char, engine::kRowCells>& row) {
        char line[engine::kMaxLine];
        writer->Write(line, builder.BuildLine(row, line));
    });
    engine::DepthFileNormaliser normaliser;
    std::string chunk(kChunkSize, '\0');
    std::string text;
    text.reserve(2 * kChunkSize);
    for (;;) {
        const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), input);
        text.clear();
        normaliser.Feed(std::string_view(chunk.data(), n), text);
        reader.Feed(text);
        if (writer->Failed()) break;
        if (n < chunk.size()) {
            if (std::ferror(input)) {
                PrintLine(err,
                          std::string(kProgram) + ": " + inputName + ": " + std::strerror(errno));
                return kExitIo;
            }
            break;
        }
    }
    normaliser.Finish();
    reader.Finish();
    if (options.html) writer->WriteRaw(HtmlPageTail(lineEnd));
    if (!writer->Flush()) {
        PrintLine(err,
                  std::string(kProgram) + ": standard output: " + std::strerror(writer->Error()));
        return kExitIo;
    }
    return kExitOk;
}

}  // namespace tiefbild::cli
