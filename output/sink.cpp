/*
 * Records the first failure of a sink and turns it into an errno. Streams and files report through
 * Fail, and every later Write or Finish then returns false without touching the destination.
 */
#include "output/sink.h"

#include <cerrno>
#include <cstring>

namespace tiefbild::output {

int Sink::FailureErrno() const {
    if (!m_failure) return 0;
    if (m_failure->system != 0) return m_failure->system;
    // Maps a file-layer error without a system errno to the nearest errno.
    return m_failure->number == document::kErrDiskFull ? ENOSPC : EIO;
}

bool Sink::Fail(FileError error, bool whileWriting) {
    // Only the first error is kept, so Failure() names what stopped the output. Returning false
    // lets callers return Fail's result directly.
    if (m_failure) return false;
    m_failure = std::move(error);
    m_whileWriting = whileWriting;
    return false;
}

bool StreamSink::FailWithErrno(bool whileWriting) {
    // errno is saved before strerror or anything else can change it.
    const int error = errno;
    return Fail(FileError{error == ENOSPC ? document::kErrDiskFull : document::kErrDeviceIo,
                          std::nullopt, std::strerror(error), error},
                whileWriting);
}

bool StreamSink::Write(std::string_view bytes) {
    if (m_failure) return false;
    // Flushing after every write makes a full disk show on the write that caused it. An empty
    // write still flushes.
    if ((!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), m_stream) != bytes.size()) ||
        std::fflush(m_stream) != 0) {
        return FailWithErrno(true);
    }
    return true;
}

bool StreamSink::Finish() {
    if (m_failure) return false;
    return std::fflush(m_stream) == 0 || FailWithErrno(false);
}

FileSink::FileSink(document::FileSystem& files, const std::filesystem::path& path) {
    document::StartedWrite started = files.StartWrite(path);
    // The interrupted backups are kept even when the start failed. m_writer then stays null, which
    // the m_failure checks in Write and Finish never reach.
    m_interrupted = std::move(started.interrupted);
    if (started.error) {
        Fail(std::move(*started.error), false);
        return;
    }
    m_writer = std::move(started.writer);
}

bool FileSink::Write(std::string_view bytes) {
    if (m_failure) return false;
    if (auto error = m_writer->Append(bytes)) return Fail(std::move(*error), true);
    return true;
}

bool FileSink::Finish() {
    if (m_failure) return false;
    if (auto error = m_writer->Commit()) return Fail(std::move(*error), false);
    return true;
}

}  // namespace tiefbild::output
