#include "cli/buildio.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/arguments.h"
#include "engine/depthfile.h"

namespace tiefbild::cli {

namespace {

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

}  // namespace

std::string InputError(const std::string& inputName, int error) {
    return std::string(kProgram) + ": " + Shown(inputName) + ": " + std::strerror(error);
}

std::string OutputError(std::string_view outputName, int error) {
    return std::string(kProgram) + ": " + std::string(outputName) + ": " + std::strerror(error);
}

std::string SinkFailure(const output::Sink& sink, std::string_view outputName) {
    const auto& failure = sink.Failure();
    if (!failure || sink.FailedWhileWriting() || failure->reason.empty())
        return OutputError(outputName, sink.FailureErrno());
    return std::string(kProgram) + ": " + std::string(outputName) + ": " + failure->reason;
}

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

MapInput::Survey MapInput::SurveyMap(std::size_t countLimit, std::size_t holdLimit) {
    m_surveyed = true;
    m_start = RereadablePosition(m_input);
    const std::size_t keep = std::min(countLimit, holdLimit);
    const bool read = ReadRows(
        m_input,
        [&](const Row& row) {
            ++m_rows;
            m_range.Add(row);
            if (m_start || m_rows > keep) return;
            // Grown in doublings up to the bound, never past it.
            if (m_held.size() == m_held.capacity())
                m_held.reserve(std::min(keep, std::max<std::size_t>(1024, 2 * m_held.size())));
            m_held.push_back(row);
        },
        // A map that is not held is counted to its end, so a message can tell its size.
        [&] { return !m_start && m_rows > keep; });
    if (!read) return Survey::ReadError;
    if (!m_start && m_rows > holdLimit) return Survey::TooManyRows;
    return Survey::Done;
}

bool MapInput::Rewind() { return !m_start || ::fseeko(m_input, *m_start, SEEK_SET) == 0; }

bool MapInput::EachRow(const std::function<void(const Row&)>& onRow,
                       const std::function<bool()>& stop) {
    if (m_surveyed && !m_start) {
        for (const Row& held : m_held) {
            if (stop()) break;
            onRow(held);
        }
        return true;
    }
    // A second reading of a file that changed in between gives no more rows than the first.
    std::size_t row = 0;
    return ReadRows(
        m_input,
        [&](const Row& depths) {
            if (m_surveyed && row >= m_rows) return;
            ++row;
            onRow(depths);
        },
        stop);
}

}  // namespace tiefbild::cli
