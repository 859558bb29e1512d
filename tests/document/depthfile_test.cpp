#include "document/depthfile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/depthfile.h"
#include "engine/depthmap.h"
#include "tests/document/lineendcases.h"
#include "text/errors.h"

namespace tiefbild::document {
namespace {

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// What the window's message says after the error number.
std::string Words(const FileError& error) {
    return error.reason.empty() ? text::ErrorDescription(error.number) : error.reason;
}

QByteArray Bytes(std::string_view s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// The rows the builder reads from a text: from position 1 until the start passes the end.
std::size_t BuilderRows(std::string_view text) {
    std::size_t rows = 0;
    for (std::size_t start = 1; start <= text.size();
         start = engine::ReadDepthRow(text, start).next) {
        ++rows;
    }
    return rows;
}

TEST(DepthMapSize, CountsAsTheTextWillReadBack) {
    struct Case {
        std::string text;
        std::size_t characters, rows, longestLine;
    };
    const Case cases[] = {
        {"", 0, 0, 0},
        {"12", 2, 1, 2},
        {"12\r\n345", 7, 2, 3},
        {"12\r\n", 4, 2, 2},  // the empty last line is a row of its own
        {"\r\n\r\n", 4, 3, 0},
        {"1\n2", 4, 2, 3},    // a lone LF reads back as a line break
        {"1\r2\r", 6, 3, 4},  // and so does a lone CR, also the last one
        {std::string(64, '5'), 64, 1, 64},
        {std::string(65, '5'), 65, 1, 65},  // the 65th character is passed over
        {std::string(66, '5'), 66, 2, 66},
        {std::string(65, '5') + "\r\n", 67, 3, 65},
        {std::string(130, '5'), 130, 2, 130},
        {std::string(130, '5') + "\r\n1", 133, 4, 130},
    };
    for (const Case& c : cases) {
        const DepthMapSize size = MeasureDepthMap(c.text);
        EXPECT_EQ(size.characters, c.characters) << testing::PrintToString(c.text);
        EXPECT_EQ(size.rows, c.rows) << testing::PrintToString(c.text);
        EXPECT_EQ(size.longestLine, c.longestLine) << testing::PrintToString(c.text);
    }
}

// Random texts of line breaks, lone halves and digits: the size of a text is the size of what
// its file reads back as, whose rows are exactly the builder's; the text itself never builds
// more rows than that.
// The stereogram box counts its lines as they stand, whichever break ends them, and an edit is
// measured as if made.
TEST(DepthMapSize, StereogramLinesAsTheyStand) {
    const struct {
        std::string text;
        std::size_t start, length;
        std::string with;
        DepthMapSize size;
    } cases[] = {
        {"", 0, 0, "", {0, 1, 0}},
        {"12\r\n34", 0, 0, "5\n", {8, 3, 2}},
        {"12\r\n34", 2, 2, "", {4, 1, 4}},        // the break taken out joins the lines
        {"12\r", 3, 0, "\n", {4, 2, 2}},          // a CR completed to CR LF across the edit
        {"ab\rcd\n\nxyz", 0, 0, "", {10, 4, 3}},  // lone CR, LF, an empty line
        {"1234", 9, 5, "56", {6, 1, 6}},          // an edit beyond the end appends
    };
    for (const auto& c : cases) {
        const DepthMapSize size = MeasureLinesAfter(c.text, c.start, c.length, c.with);
        EXPECT_EQ(size.characters, c.size.characters) << c.text << " + " << c.with;
        EXPECT_EQ(size.rows, c.size.rows) << c.text << " + " << c.with;
        EXPECT_EQ(size.longestLine, c.size.longestLine) << c.text << " + " << c.with;
    }
}

TEST(DepthMapSize, MatchesTheReloadedTextAndTheBuilder) {
    std::mt19937 random(5);
    const char pieces[] = {'\r', '\n', '1', ' '};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 200);
        for (int i = 0; i < length; ++i) {
            // Long runs of digits now and then, so rows of 64 and more occur.
            if (random() % 40 == 0) text.append(random() % 140, '7');
            text += pieces[random() % 4];
        }
        const std::string reloaded = engine::NormaliseDepthFile(text + "\r\n");
        const DepthMapSize size = MeasureDepthMap(text);
        const DepthMapSize back = MeasureDepthMap(reloaded);
        const auto where = testing::PrintToString(text);
        EXPECT_EQ(size.characters, reloaded.size()) << where;
        EXPECT_EQ(back.characters, reloaded.size()) << where;
        EXPECT_EQ(size.rows, back.rows) << where;
        EXPECT_EQ(back.rows, BuilderRows(reloaded)) << where;
        EXPECT_LE(BuilderRows(text), size.rows) << where;
        EXPECT_LE(back.longestLine, size.longestLine) << where;
    }
}

// Whatever the program saves, it opens again: a text beyond the limits is not written at all.
TEST(DepthMapSize, EverySavedFileOpensAgain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("map.txt");
    const DepthMapSize limits = {20, 4, 10};
    std::mt19937 random(9);
    const char pieces[] = {'\r', '\n', '1', '2'};
    int saved = 0;
    int refused = 0;
    for (int round = 0; round < 250; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) text += pieces[random() % 4];
        WriteBytes(path, "old");
        const auto error = WriteDepthFile(path, text, limits);
        const auto where = testing::PrintToString(text);
        if (error) {
            ++refused;
            EXPECT_EQ(error->number, kErrFileTooLarge) << where;
            EXPECT_TRUE(error->limit.has_value()) << where;
            EXPECT_EQ(ReadBytes(path), "old") << where;
            continue;
        }
        ++saved;
        const LoadResult loaded = ReadDepthFile(path, limits);
        EXPECT_FALSE(loaded.error.has_value()) << where;
    }
    // Both outcomes really happened.
    EXPECT_GT(saved, 30);
    EXPECT_GT(refused, 30);
}

class DepthFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(DepthFile, SavedTextReadsBackAndFileHoldsItWithCrLf) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::string readBack;
    };
    std::string everyByte;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n') everyByte += static_cast<char>(b);
    }
    const std::string longest = "0123456789\r\n" + std::string(5000, '5') + "\r\n\r\n9";
    const Case cases[] = {
        {longest, longest},   {"12\r\n34", "12\r\n34"}, {"", ""},
        {"12\r\n", "12\r\n"}, {"\r\n\r\n", "\r\n\r\n"}, {everyByte, everyByte},
        {"1\r2", "1\r\n2"},  // a lone CR comes back as a line break
        {"1\n2", "1\r\n2"},
    };
    // All into the same file: a longer earlier content must not shine through.
    const QString path = Path("map.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text.substr(0, 40)));
        ASSERT_EQ(WriteDepthFile(path, c.text), std::nullopt);
        EXPECT_EQ(ReadBytes(path), Bytes(c.text + "\r\n"));
        const LoadResult loaded = ReadDepthFile(path);
        EXPECT_FALSE(loaded.error.has_value());
        EXPECT_EQ(loaded.text, c.readBack);
    }
}

TEST_F(DepthFile, ReadsFilesOfOtherProgramsByTheirLines) {
    for (const test::LineEndCase& c : test::kLineEndCases) {
        WriteBytes(Path("in.txt"), c.file);
        const LoadResult loaded = ReadDepthFile(Path("in.txt"));
        EXPECT_FALSE(loaded.error.has_value()) << c.file;
        EXPECT_EQ(loaded.text, c.text) << testing::PrintToString(c.file);
    }
}

// The largest file of each kind opens; one character, line or row more is refused, naming the
// limit, and so is a file too large to hold a depth map that fits, before a byte is read.
TEST_F(DepthFile, LoadsUpToTheWindowLimitsAndRefusesMore) {
    const DepthMapSize& limits = kWindowLimits;
    const std::string row = std::string(64, '7') + "\r\n";
    auto rowsOf = [&](std::size_t characters) {
        std::string text;
        while (text.size() < characters) text += row;
        text.resize(characters);
        return text;
    };
    struct Case {
        const char* name;
        std::string file;
        std::optional<DepthMapLimit> refused;
    };
    const Case cases[] = {
        {"most characters", rowsOf(limits.characters) + "\r\n", std::nullopt},
        {"a character more", rowsOf(limits.characters + 1) + "\r\n", DepthMapLimit::Characters},
        {"most rows", std::string(limits.rows, '\n'), std::nullopt},
        {"a row more", std::string(limits.rows + 1, '\n'), DepthMapLimit::Rows},
        {"longest line", std::string(limits.longestLine, '5'), std::nullopt},
        {"a longer line", std::string(limits.longestLine + 1, '5') + "\r\n",
         DepthMapLimit::LineLength},
    };
    const QString path = Path("big.txt");
    for (const Case& c : cases) {
        WriteBytes(path, Bytes(c.file));
        const LoadResult loaded = ReadDepthFile(path);
        if (!c.refused) {
            EXPECT_FALSE(loaded.error.has_value()) << c.name;
            EXPECT_EQ(loaded.text, engine::NormaliseDepthFile(c.file)) << c.name;
            continue;
        }
        ASSERT_TRUE(loaded.error.has_value()) << c.name;
        EXPECT_EQ(loaded.error->number, kErrFileTooLarge) << c.name;
        EXPECT_EQ(loaded.error->limit, c.refused) << c.name;
        EXPECT_TRUE(loaded.text.empty());
    }

    // A gigabyte (a sparse file) is turned away by its size.
    ASSERT_TRUE(QFile::resize(path, qint64{1} << 30));
    const LoadResult huge = ReadDepthFile(path);
    ASSERT_TRUE(huge.error.has_value());
    EXPECT_EQ(huge.error->limit, DepthMapLimit::Characters);
}

TEST_F(DepthFile, RefusesWhatCannotBeRead) {
    WriteBytes(Path("plain.txt"), "12");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.txt")).constData(), 0600), 0);
    struct Case {
        QString path;
        int number;
    };
    std::vector<Case> cases = {
        {Path("missing.txt"), kErrFileNotFound}, {Path("plain.txt/inner.txt"), kErrFileNotFound},
        {QString(), kErrFileNotFound},           {Path("folder.txt"), kErrPathFileAccess},
        {Path("fifo.txt"), kErrPathFileAccess},  // must not wait for a writer
    };
    if (::geteuid() != 0) {  // root reads through permission bits
        WriteBytes(Path("secret.txt"), "12");
        ASSERT_TRUE(QFile::setPermissions(Path("secret.txt"), QFileDevice::WriteOwner));
        cases.push_back({Path("secret.txt"), kErrPermissionDenied});
    }
    for (const Case& c : cases) {
        const LoadResult loaded = ReadDepthFile(c.path);
        ASSERT_TRUE(loaded.error.has_value()) << c.path.toStdString();
        EXPECT_EQ(loaded.error->number, c.number) << c.path.toStdString();
        EXPECT_FALSE(Words(*loaded.error).empty());
        EXPECT_TRUE(loaded.text.empty());
    }
}

TEST_F(DepthFile, FailedSaveReportsAndCreatesNothing) {
    WriteBytes(Path("plain.txt"), "keep\r\n");
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("gone"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.txt"));
    const QString inGone = Path("gone/map.txt");
    ASSERT_TRUE(QDir(Path("gone")).removeRecursively());  // the directory vanished

    for (const QString& path : {inGone, Path("plain.txt/map.txt"), Path("folder.txt")}) {
        const auto error = WriteDepthFile(path, "12\r\n34");
        ASSERT_TRUE(error.has_value()) << path.toStdString();
        EXPECT_EQ(error->number, kErrPathFileAccess) << path.toStdString();
        EXPECT_FALSE(Words(*error).empty());
    }
    EXPECT_FALSE(QFile::exists(inGone));
    EXPECT_EQ(ReadBytes(Path("plain.txt")), "keep\r\n");
    EXPECT_TRUE(QFileInfo(Path("folder.txt")).isDir());
}

// A file the user may write in a folder the user may not: there is no room for a temporary
// file beside it, so the save writes in place. Runs as an ordinary user (nobody, when the
// tests run as root, since root may write anywhere).
TEST_F(DepthFile, SavesInPlaceWhereOnlyTheFileIsWritable) {
    const QString locked = Path("locked");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("locked"));
    const QString writable = locked + "/map.txt";
    const QString readOnly = locked + "/fixed.txt";
    WriteBytes(writable, "12\r\n");
    WriteBytes(readOnly, "12\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(writable).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    // Forked without a new start, so the child works on this test's own folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(2);
            const auto saved = WriteDepthFile(writable, "34");
            const auto refused = WriteDepthFile(readOnly, "34");
            const bool contentsRight =
                ReadBytes(writable) == "34\r\n" && ReadBytes(readOnly) == "12\r\n";
            const bool nothingElse = QDir(locked).entryList(QDir::Files | QDir::Hidden) ==
                                     (QStringList{"fixed.txt", "map.txt"});
            std::fprintf(stderr, "writable: %s; read-only: %s; contents %s; %s\n",
                         saved ? Words(*saved).c_str() : "saved",
                         refused ? Words(*refused).c_str() : "saved",
                         contentsRight ? "right" : "wrong",
                         nothingElse ? "no other file" : "other files");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        "writable: saved; read-only: [^;]*(not writable|Permission denied)[^;]*; contents right; "
        "no other file");
    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

// Lowers the largest file this process may write, so a write really fails part-way.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        ::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    sighandler_t m_oldHandler;
};

TEST_F(DepthFile, FailedSaveKeepsTheOldFile) {
    const QString path = Path("map.txt");
    ASSERT_EQ(WriteDepthFile(path, "12\r\n34"), std::nullopt);
    const std::string longText(256 * 1024, '7');
    std::optional<FileError> error;
    {
        FileSizeLimit limit(4096);
        error = WriteDepthFile(path, longText);
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number, kErrPathFileAccess);
    EXPECT_EQ(error->reason, qt_error_string(EFBIG).toStdString());
    EXPECT_EQ(ReadBytes(path), "12\r\n34\r\n");
    // No half-written temporary file is left beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"map.txt"});
    // And the next save goes through.
    ASSERT_EQ(WriteDepthFile(path, longText), std::nullopt);
    EXPECT_EQ(ReadDepthFile(path).text, longText);
}

// A real full disk: a 64 KiB file system mounted over the temporary directory in a mount
// namespace of its own, where this test runs once more. Skipped where such a mount is not
// allowed.
TEST_F(DepthFile, FullDiskIsReportedAndKeepsTheOldFile) {
    constexpr const char* kSmallFs = "TIEFBILD_TEST_SMALL_FS";
    if (const char* small = std::getenv(kSmallFs)) {
        const QDir dir(QString::fromLocal8Bit(small));
        const QString path = dir.filePath("map.txt");
        ASSERT_EQ(WriteDepthFile(path, "12\r\n34"), std::nullopt);
        // Every block that is left goes to another file.
        QFile fill(dir.filePath("fill"));
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, '0');
        while (fill.write(block) > 0) {
        }
        fill.close();
        // A small map fits in the writer's buffers; only the flush finds the disk full.
        for (const std::string& text :
             {std::string("1234567890\r\n12345678"), std::string(256 * 1024, '7')}) {
            const auto error = WriteDepthFile(path, text);
            ASSERT_TRUE(error.has_value()) << text.size();
            EXPECT_EQ(error->number, kErrDiskFull) << text.size();
            EXPECT_EQ(ReadBytes(path), "12\r\n34\r\n") << text.size();
            EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden), (QStringList{"fill", "map.txt"}));
        }
        return;
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string dir = m_dir.path().toStdString();
    const std::string command =
        "unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs \"" + dir + "\" || exit 77; " +
        kSmallFs + "=\"" + dir + "\" \"" + self +
        "\" --gtest_filter=DepthFile.FullDiskIsReportedAndKeepsTheOldFile || exit 99' "
        ">/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 99) FAIL() << "fails on a full file system; run " << command;
    if (WEXITSTATUS(status) != 0) GTEST_SKIP() << "no private mount possible here";
}

}  // namespace
}  // namespace tiefbild::document
