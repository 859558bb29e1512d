#include "cli/revealcommand.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include "cli/buildio.h"
#include "engine/reveal.h"
#include "text/cp1252.h"

namespace tiefbild::cli {

namespace {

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
        std::u32string line = text::LineCharacters(m_line);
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
    explicit BlockWriter(output::Sink& out) : m_out(out) { m_buffer.reserve(kChunkSize); }

    void Append(std::string_view bytes) {
        if (Failed()) return;
        m_buffer.append(bytes);
        if (m_buffer.size() >= kChunkSize) Flush();
    }

    // False once a write has failed; Error() tells why. As with LineWriter, a failed writer
    // holds nothing and writes nothing more.
    bool Flush() {
        if (!Failed()) m_out.Write(m_buffer);
        m_buffer.clear();
        return !Failed();
    }
    bool Failed() const { return m_out.Failure().has_value(); }

private:
    output::Sink& m_out;
    std::string m_buffer;
};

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
           Percent(s.unknown, s.columns) + " shown '?'; " + std::to_string(s.chanceLines) +
           " left blank as fitting no better than chance; the lines read fit " +
           Percent(s.fitFitting, s.fitColumns) + " of columns, chance " +
           Percent(s.fitChance, s.fitColumns);
}

}  // namespace

int RunReveal(const BuildOptions& options, std::FILE* input, const std::string& inputName,
              output::Sink& out, std::string_view outName, std::FILE* err) {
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
        PrintLine(err, SinkFailure(out, outName));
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

}  // namespace tiefbild::cli
