#include "cli/buildcommand.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>

#include "cli/depthfile.h"
#include "engine/builder.h"
#include "engine/depthmap.h"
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
    "Build the text stereogram of a depth map and write it to standard output.\n"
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
    "  --help        show this help and exit\n"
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

const OptionSpec kOptions[] = {
    {"--word", true,
     [](BuildOptions& o, std::string_view v) {
         o.word = v;
         return true;
     }},
    {"--seed", true, ApplySeed},
    {"--crlf", false, [](BuildOptions& o, std::string_view) { return o.crlf = true; }},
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
        case ArgumentError::None:
            break;
    }
    return {};
}

// Buffers the stereogram lines as UTF-8 and writes them in large blocks.
class LineWriter {
public:
    LineWriter(std::FILE* out, bool crlf) : m_out(out), m_crlf(crlf) {
        for (int b = 0; b < 256; ++b) {
            const std::string utf8 = text::Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
            std::memcpy(m_utf8[static_cast<std::size_t>(b)].data(), utf8.data(), utf8.size());
            m_utf8[static_cast<std::size_t>(b)][3] = static_cast<char>(utf8.size());
        }
    }

    void Write(const char* line, int length) {
        if (m_used + kMaxLineBytes > m_buffer.size()) Flush();
        char* p = m_buffer.data() + m_used;
#pragma GCC unroll 4
        for (int i = 0; i < length; ++i) {
            // All four bytes are stored; the length byte and any unused ones are overwritten next.
            const std::array<char, 4>& c = m_utf8[static_cast<unsigned char>(line[i])];
            std::memcpy(p, c.data(), c.size());
            p += c[3];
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
    // Three bytes per character at most, a line end, and room for the spare bytes of the copy.
    static constexpr std::size_t kMaxLineBytes = engine::kMaxLine * 3 + 2 + 4;

    std::FILE* m_out;
    bool m_crlf;
    bool m_failed = false;
    int m_error = 0;
    // Each byte's UTF-8 form (at most three bytes for Windows-1252) with its length in byte 3.
    std::array<std::array<char, 4>, 256> m_utf8{};
    std::array<char, 64 * 1024> m_buffer;
    std::size_t m_used = 0;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& args) {
    ParsedArguments parsed;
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

    engine::SeededRandom random(options.seed.value_or(engine::TimeOfDaySeed()));
    engine::LineBuilder builder(*word, random);
    auto writer = std::make_unique<LineWriter>(out, options.crlf);
    engine::RowReader reader([&](const std::array<char, engine::kRowCells>& row) {
        char line[engine::kMaxLine];
        writer->Write(line, builder.BuildLine(row, line));
    });
    DepthFileNormaliser normaliser;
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
    if (!writer->Flush()) {
        PrintLine(err,
                  std::string(kProgram) + ": standard output: " + std::strerror(writer->Error()));
        return kExitIo;
    }
    return kExitOk;
}

}  // namespace tiefbild::cli
