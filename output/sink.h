// Where an output's bytes go: a stream the caller holds (standard output), a file replaced whole
// through the file layer's streaming writer (document/files.h: the old file stays until Finish
// has put every byte on the disk), or a string in memory. Every form of the stereogram
// (stereogramoutput.h) writes through one Sink, so none of them knows where its bytes end up.
// A sink that failed once writes nothing more; Failure() tells why, as the file layer's error
// value (a stream's failure carries its errno as `system`):
//   StreamSink s(stdout); s.Write("abc"); s.Finish()        -> true, "abc" on standard output
//   FileSink f(Disk(), "/full/x.png"); f.Write(...); f.Finish() -> false, Failure()->number == 61
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/files.h"

namespace tiefbild::output {

using document::FileError;

class Sink {
public:
    virtual ~Sink() = default;
    // False once a write has failed (this one or one before).
    virtual bool Write(std::string_view bytes) = 0;
    // Ends the output: flushes a stream, puts a file in place. False on failure.
    virtual bool Finish() = 0;
    const std::optional<FileError>& Failure() const { return m_failure; }
    // The errno behind the failure, for wording it as the system does: the system's own, or
    // ENOSPC for a full disk, EIO for any other.
    int FailureErrno() const;
    // True when a write failed, false when the failure came at the start or at Finish (for a
    // file: the file layer refused it, or could not put it in place).
    bool FailedWhileWriting() const { return m_whileWriting; }

protected:
    bool Fail(FileError error, bool whileWriting);
    std::optional<FileError> m_failure;
    bool m_whileWriting = false;
};

// A stream such as standard output; each Write goes through to it at once (fwrite, fflush).
class StreamSink : public Sink {
public:
    explicit StreamSink(std::FILE* stream) : m_stream(stream) {}
    bool Write(std::string_view bytes) override;
    bool Finish() override;

private:
    bool FailWithErrno(bool whileWriting);
    std::FILE* m_stream;
};

// A file replaced whole: nothing of it is in place before Finish succeeds; a sink dropped
// without Finish leaves the old file as it was.
class FileSink : public Sink {
public:
    // Failure() is set at once when the file layer refuses the file (a folder, a device, no
    // permission).
    FileSink(document::FileSystem& files, const std::filesystem::path& path);
    bool Write(std::string_view bytes) override;
    bool Finish() override;
    // The backups earlier saves of this file left when a crash cut them off (see
    // document::StartedWrite::interrupted).
    const std::vector<std::filesystem::path>& Interrupted() const { return m_interrupted; }

private:
    std::unique_ptr<document::FileWriter> m_writer;
    std::vector<std::filesystem::path> m_interrupted;
};

// The bytes in memory, for a caller that wants them whole (the window's clipboard, tests).
class StringSink : public Sink {
public:
    bool Write(std::string_view bytes) override {
        m_bytes.append(bytes);
        return true;
    }
    bool Finish() override { return true; }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

}  // namespace tiefbild::output
