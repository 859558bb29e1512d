#include "document/filepath.h"
#include "document/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tests/document/fillingdisk.h"

namespace tiefbild::document {
namespace {

namespace fs = std::filesystem;

class FileLayer : public ::testing::Test {
protected:
    fs::path Path(const char* name) const { return fs::path(m_dir.path().toStdString()) / name; }
    static std::string Bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Put(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    QStringList Entries() const {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
};

// Each failure comes at another moment of the save: before the first byte, part-way, at the
// sync. The old file must come through every one of them, with no temporary file left beside it.
TEST_F(FileLayer, FailedWriteKeepsTheOldFile) {
    const std::string small = "1234567890\r\n123456789";  // a map of 22 bytes with its CR LF
    const std::string large(256 * 1024, '7');
    struct Case {
        const char* name;
        const std::string& bytes;
        std::size_t room;
        int writeError;
        int syncError;
        int number;
        std::string reason;
    } cases[] = {
        {"small map, disk already full", small, 0, ENOSPC, 0, kErrDiskFull, ""},
        {"small map, half of it fits", small, 11, ENOSPC, 0, kErrDiskFull, ""},
        {"large map, 4 KiB fit", large, 4096, ENOSPC, 0, kErrDiskFull, ""},
        {"over the quota", small, 5, EDQUOT, 0, kErrDiskFull, ""},
        {"beyond the file size limit", large, 4096, EFBIG, 0, kErrPathFileAccess,
         qt_error_string(EFBIG).toStdString()},
        {"the sync fails", small, small.size(), ENOSPC, EIO, kErrPathFileAccess,
         qt_error_string(EIO).toStdString()},
    };
    const fs::path file = Path("map.txt");
    for (const Case& c : cases) {
        Put(file, "old\r\n");
        test::FillingDisk disk(c.room, c.writeError);
        if (c.syncError != 0) disk.FailSync(c.syncError);
        const auto error = disk.Write(file, c.bytes);
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_EQ(error->number, c.number) << c.name;
        EXPECT_EQ(error->reason, c.reason) << c.name;
        EXPECT_EQ(Bytes(file), "old\r\n") << c.name;
        EXPECT_EQ(Entries(), QStringList{"map.txt"}) << c.name;
        // With room again, the same write goes through.
        ASSERT_EQ(Disk().Write(file, c.bytes), std::nullopt) << c.name;
        EXPECT_EQ(Bytes(file), c.bytes) << c.name;
    }
}

// Written piece by piece, the file still changes only at Commit: before it the old file is all
// there is to read, and a disk that fills during the pieces or at the sync, or a writer dropped
// without Commit, leaves the old file and nothing beside it.
TEST_F(FileLayer, StreamedWriteReplacesTheFileOnlyAtCommit) {
    const std::string piece(40 * 1024, '5');
    const fs::path file = Path("picture.svg");
    struct Case {
        const char* name;
        std::size_t room;  // bytes the disk takes
        int syncError;
        bool commit;
        int pieceThatFails;  // 0: none
        std::optional<int> number;
    } cases[] = {
        {"all of it fits", 10 * piece.size(), 0, true, 0, std::nullopt},
        {"the disk fills in the third piece", 2 * piece.size() + 100, 0, true, 3, kErrDiskFull},
        {"the disk is full from the start", 0, 0, true, 1, kErrDiskFull},
        {"the sync fails", 10 * piece.size(), EIO, true, 0, kErrPathFileAccess},
        {"dropped without commit", 10 * piece.size(), 0, false, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(file, "old");
        test::FillingDisk disk(c.room);
        if (c.syncError != 0) disk.FailSync(c.syncError);
        {
            StartedWrite started = disk.StartWrite(file);
            ASSERT_FALSE(started.error.has_value());
            for (int i = 1; i <= 4; ++i) {
                const auto error = started.writer->Append(piece);
                EXPECT_EQ(error.has_value(), c.pieceThatFails != 0 && i >= c.pieceThatFails)
                    << "piece " << i;
                EXPECT_EQ(Bytes(file), "old");
            }
            if (c.commit) {
                const auto error = started.writer->Commit();
                EXPECT_EQ(error.has_value(), c.number.has_value());
                if (error) {
                    EXPECT_EQ(error->number, *c.number);
                }
            }
        }
        const bool replaced = c.commit && !c.number;
        EXPECT_EQ(Bytes(file), replaced ? piece + piece + piece + piece : "old");
        EXPECT_EQ(Entries(), QStringList{"picture.svg"});
    }
    // What Write refuses before writing, StartWrite refuses at once.
    fs::create_directory(Path("folder"));
    const StartedWrite refused = Disk().StartWrite(Path("folder"));
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.writer, nullptr);
    EXPECT_EQ(refused.error->reason, qt_error_string(EISDIR).toStdString());
}

// A device or FIFO named as the file is never replaced by a regular file, nor is a folder.
TEST_F(FileLayer, WritesOnlyRegularFiles) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    fs::create_directory(Path("folder"));
    const struct {
        fs::path path;
        std::string reason;
    } cases[] = {
        {Path("fifo"), "Not a regular file"},
        {Path("folder"), qt_error_string(EISDIR).toStdString()},
    };
    for (const auto& c : cases) {
        const auto error = Disk().Write(c.path, "12\r\n");
        ASSERT_TRUE(error.has_value()) << c.path;
        EXPECT_EQ(error->number, kErrPathFileAccess) << c.path;
        EXPECT_EQ(error->reason, c.reason) << c.path;
    }
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    EXPECT_TRUE(fs::is_directory(Path("folder")));
    EXPECT_EQ(Entries(), (QStringList{"fifo", "folder"}));
}

// The new file takes the old one's place, not its looks: mode and link stay as they were, and
// a new file gets the mode any program's new file gets.
TEST_F(FileLayer, ReplacedFileKeepsItsModeAndItsLink) {
    const fs::path file = Path("map.txt");
    Put(file, "old\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    fs::create_symlink(file, Path("link.txt"));

    ASSERT_EQ(Disk().Write(Path("link.txt"), "12\r\n"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
    EXPECT_EQ(Bytes(file), "12\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    Put(Path("other.txt"), "");  // made as every program makes a file
    ASSERT_EQ(Disk().Write(Path("new.txt"), "1\r\n"), std::nullopt);
    struct stat other {};
    ASSERT_EQ(::stat(Path("other.txt").c_str(), &other), 0);
    ASSERT_EQ(::stat(Path("new.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, other.st_mode & 07777);
}

// Every name survives the way into the window's text and back to bytes; a valid UTF-8 name reads
// as its characters.
TEST(FilePaths, EveryNameComesBackByteForByte) {
    const struct {
        std::string bytes;
        QString text;  // empty: not valid UTF-8, so only the way back is checked
    } cases[] = {
        {"/maps/h\xC3\xB6he.txt", QStringLiteral("/maps/h\u00F6he.txt")},
        {"/maps/\xF0\x9F\x98\x80.txt", QString::fromUtf8("/maps/\xF0\x9F\x98\x80.txt")},
        {"/maps/\xFF.txt", {}},          // a byte no UTF-8 holds
        {"/maps/h\xF6he.txt", {}},       // Latin-1
        {"/maps/\xC3", {}},              // a sequence cut off at the end
        {"/maps/\xC0\xAF", {}},          // an overlong '/'
        {"/maps/\xED\xA0\x80", {}},      // a surrogate written as UTF-8
        {"/maps/\xF4\x90\x80\x80", {}},  // beyond U+10FFFF
        {"/maps/\xE2\x82", {}},          // two of three bytes
    };
    for (const auto& c : cases) {
        const QString text = PathText(c.bytes);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(text, c.text) << c.bytes;
        }
        EXPECT_EQ(FilePath(text).native(), c.bytes) << c.bytes;
    }
    // Two names that differ only in their stray bytes stay two texts.
    EXPECT_NE(PathText(std::string("\xFE")), PathText(std::string("\xFF")));
}

}  // namespace
}  // namespace tiefbild::document
