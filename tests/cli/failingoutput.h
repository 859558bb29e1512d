// An output stream that takes a given number of bytes and then fails as a full disk does
// (ENOSPC), for the tools' standard output in tests and fuzz targets. It keeps the bytes it took
// and counts the writes tried after its first failure, so a test can tell a tool that stopped at
// the failure from one that went on writing. The stream is unbuffered: every byte the tool hands
// to it reaches the count at once, as a failure reaches the tool at once.
//   FailingOutput out(10); fwrite(20 bytes) -> 10 taken, ferror(out.Stream()), errno ENOSPC
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>

namespace tiefbild::cli {

class FailingOutput {
public:
    explicit FailingOutput(std::size_t capacity) : m_capacity(capacity) {
        const cookie_io_functions_t functions{nullptr, &FailingOutput::WriteCallback, nullptr,
                                              nullptr};
        m_stream = fopencookie(this, "w", functions);
        std::setvbuf(m_stream, nullptr, _IONBF, 0);
    }
    ~FailingOutput() { std::fclose(m_stream); }
    FailingOutput(const FailingOutput&) = delete;
    FailingOutput& operator=(const FailingOutput&) = delete;

    std::FILE* Stream() const { return m_stream; }
    const std::string& Taken() const { return m_taken; }
    bool Failed() const { return m_failed; }
    // Writes tried after the one that failed.
    int WritesAfterFailure() const { return m_writesAfterFailure; }

private:
    static ssize_t WriteCallback(void* cookie, const char* bytes, std::size_t size) {
        auto& self = *static_cast<FailingOutput*>(cookie);
        if (self.m_failed) ++self.m_writesAfterFailure;
        const std::size_t room = self.m_capacity - self.m_taken.size();
        const std::size_t taken = size < room ? size : room;
        self.m_taken.append(bytes, taken);
        if (taken < size) {
            // A cookie writer reports a failure as fewer bytes written; the stream then sets its
            // error flag, and errno tells the tool why.
            self.m_failed = true;
            errno = ENOSPC;
        }
        return static_cast<ssize_t>(taken);
    }

    std::size_t m_capacity;
    std::string m_taken;
    bool m_failed = false;
    int m_writesAfterFailure = 0;
    std::FILE* m_stream = nullptr;
};

}  // namespace tiefbild::cli
