// The real disk, but one that fills up: after `room` more bytes every write fails with `error`
// (ENOSPC, as on a full file system, by default), having written what still fitted. Sync can be
// made to fail as well. Files are really created, written and renamed, so a test sees what a
// failed save leaves on the disk.
#pragma once

#include <cerrno>
#include <cstddef>

#include "document/files.h"

namespace tiefbild::test {

class FillingDisk : public document::DiskFileSystem {
public:
    explicit FillingDisk(std::size_t room, int error = ENOSPC) : m_room(room), m_error(error) {}
    void FailSync(int error) { m_syncError = error; }

protected:
    long WriteSome(int fd, const char* data, std::size_t size) override {
        if (m_room == 0) {
            errno = m_error;
            return -1;
        }
        const std::size_t fits = size < m_room ? size : m_room;
        const long written = DiskFileSystem::WriteSome(fd, data, fits);
        if (written > 0) m_room -= static_cast<std::size_t>(written);
        return written;
    }
    int Sync(int fd) override {
        if (m_syncError == 0) return DiskFileSystem::Sync(fd);
        errno = m_syncError;
        return -1;
    }

private:
    std::size_t m_room;
    int m_error;
    int m_syncError = 0;
};

}  // namespace tiefbild::test
