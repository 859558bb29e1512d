#include "document/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <QTemporaryDir>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "document/inifile.h"
#include "document/language.h"
#include "document/recent.h"
#include "tests/document/fillingdisk.h"
#include "tests/document/slurp.h"

namespace tiefbild::document {
namespace {

namespace fs = std::filesystem;

using test::Slurp;

void Spit(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::size_t Count(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    fs::path Dir() const { return fs::path(m_dir.path().toStdString()); }
    fs::path File() const { return Dir() / kSettingsFileName; }

    QTemporaryDir m_dir;
};

TEST_F(SettingsFile, MissingFileReadsAsDefaults) {
    const Settings settings(File());
    EXPECT_EQ(settings.ReadSetting("Tiefbild", "Language", "100"), "100");
    for (const std::string& entry : ReadRecent(settings)) EXPECT_EQ(entry, "");
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(SettingsFile, MatchesSectionAndKeyWithoutRegardToCase) {
    Spit(File(), "[tiefbild]\r\nlanguage=0\r\n[RECENT]\r\n1=/home/a.txt\r\n");
    Settings settings(File());
    EXPECT_EQ(settings.ReadSetting("Tiefbild", "Language", "100"), "0");
    EXPECT_EQ(settings.ReadSetting("TIEFBILD", "LANGUAGE", "100"), "0");
    EXPECT_EQ(settings.ReadSetting("Recent", "1", ""), "/home/a.txt");
    EXPECT_EQ(settings.ReadSetting("Recent", "2", "none"), "none");
    EXPECT_EQ(settings.ReadSetting("Other", "1", "none"), "none");

    ASSERT_TRUE(settings.WriteSetting("Tiefbild", "Language", "100"));
    const std::string written = Slurp(File());
    EXPECT_EQ(Count(written, "[tiefbild]"), 1u) << written;
    EXPECT_EQ(Count(written, "language=100\n"), 1u) << written;
    EXPECT_EQ(Count(written, "anguage"), 1u) << written;
}

TEST_F(SettingsFile, WritesAClassicIniFile) {
    Settings settings(File());
    ASSERT_TRUE(settings.WriteSetting("Tiefbild", "Language", "0"));
    ASSERT_TRUE(settings.WriteSetting("Recent", "1", "/home/jürgen/tiefe bilder/a=b;c#d.txt"));
    ASSERT_TRUE(settings.WriteSetting("Tiefbild", "Language", "100"));
    // Blank lines aside, the file is exactly these lines.
    std::vector<std::string> lines;
    std::istringstream written(Slurp(File()));
    for (std::string line; std::getline(written, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"[Tiefbild]", "Language=100", "[Recent]",
                                               "1=/home/jürgen/tiefe bilder/a=b;c#d.txt"}));
    EXPECT_EQ(settings.ReadSetting("Recent", "1", ""), "/home/jürgen/tiefe bilder/a=b;c#d.txt");
}

TEST_F(SettingsFile, WriteKeepsCommentsAndOtherSections) {
    const std::string original =
        "; written by hand\n"
        "\n"
        "[Other]\n"
        "; about x\n"
        "x = 1\n"
        "[Tiefbild]\n"
        "# the language\n"
        "Language=0\n"
        "\n"
        "; last words\n"
        "; really the last\n";
    Spit(File(), original);
    Settings settings(File());
    ASSERT_TRUE(settings.WriteSetting("Tiefbild", "Language", "100"));
    ASSERT_TRUE(settings.WriteSetting("Recent", "1", "/a.txt"));

    const std::string written = Slurp(File());
    for (const char* line : {"; written by hand\n", "; about x\n", "# the language\n",
                             "; last words\n", "; really the last\n", "Language=100\n"}) {
        EXPECT_EQ(Count(written, line), 1u) << line << "in:\n" << written;
    }
    EXPECT_NE(written.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(settings.ReadSetting("Other", "x", ""), "1");
    EXPECT_EQ(settings.ReadSetting("Recent", "1", ""), "/a.txt");
    EXPECT_EQ(settings.ReadSetting("Tiefbild", "Language", ""), "100");
}

// The writer keeps trailing comments with the help of a section of its own; a file that
// happens to hold a section of that very name must not lose it.
TEST_F(SettingsFile, SectionNamedLikeTheWritersMarkerSurvivesAWrite) {
    Spit(File(), "[\x01tiefbild end of file\x01]\nk=v\n; trailing\n");
    Settings settings(File());
    ASSERT_TRUE(settings.WriteSetting("Tiefbild", "Language", "0"));
    EXPECT_EQ(settings.ReadSetting("\x01tiefbild end of file\x01", "k", "gone"), "v");
    EXPECT_EQ(Count(Slurp(File()), "; trailing\n"), 1u);
}

// A file holding what the reader does not take (NUL bytes, lines that are no entries, line
// ends of every kind) loses none of it when the program writes: a new key is added and nothing
// else changes, a changed key changes its own line only, and what was read before reads the
// same afterwards.
TEST_F(SettingsFile, WriteKeepsEveryByteItDoesNotChange) {
    using namespace std::string_literals;
    const std::string files[] = {
        "[Mine]\nnote\0x=1\n[Other]\nkeep=yes"s,
        "\0\0\n[Other]\0\nodd=a\0b\nkeep=yes\n\0\n[Tail]\nk=v\n"s,
        "just words\n[broken\nx=1\n=no key\n[Other]\nkeep=yes\n[Recent\n"s,
        "[Other]\r\nkeep=yes\rx=1\r\n; the end"s,
        "\xEF\xBB\xBF[Other]\nkeep=yes\n"s,
        "[Recent]\n1=/x.txt\n[Other]\nkeep=yes\n[recent]\n; the second block\n"s,
    };
    for (const std::string& original : files) {
        const std::string shown = ::testing::PrintToString(original);
        Spit(File(), original);
        Settings settings(File());
        ASSERT_EQ(settings.ReadSetting("Other", "keep", ""), "yes") << shown;
        const std::string recent1 = settings.ReadSetting("Recent", "1", "none");

        ASSERT_TRUE(settings.WriteSetting("Recent", "2", "/new.txt")) << shown;
        const std::string added = Slurp(File());
        std::size_t same = 0;
        while (same < original.size() && added[same] == original[same]) ++same;
        const std::size_t tail = original.size() - same;
        EXPECT_EQ(added.substr(added.size() - tail), original.substr(same)) << shown;
        const Settings fresh(File());
        EXPECT_EQ(fresh.ReadSetting("Recent", "2", ""), "/new.txt") << shown;
        EXPECT_EQ(fresh.ReadSetting("Recent", "1", "none"), recent1) << shown;
        EXPECT_EQ(fresh.ReadSetting("Other", "keep", ""), "yes") << shown;

        ASSERT_TRUE(settings.WriteSetting("Other", "keep", "no")) << shown;
        std::string expected = added;
        const std::size_t at = expected.find("keep=yes");
        std::size_t end = at + 8;
        if (expected.compare(end, 2, "\r\n") == 0) {
            end += 2;
        } else if (end < expected.size()) {
            end += 1;
        }
        expected.replace(at, end - at, "keep=no\n");
        EXPECT_EQ(Slurp(File()), expected) << shown;
        EXPECT_EQ(Settings(File()).ReadSetting("Other", "keep", ""), "no") << shown;
    }
}

// Names are bytes, a NUL among them: a section or key whose name holds one is not the one whose
// name stops there (the fuzz target's finding: writing into [Sfi] changed what [Sfi<NUL>d] read).
TEST_F(SettingsFile, NamesHoldingANulAreNamesOfTheirOwn) {
    using namespace std::string_literals;
    Spit(File(), "[Sfi]d]\n[Sfi\0d]\nfreshkey = 0\n[S]\nk=2\nk\0y=3\n"s);
    struct Read {
        std::string section;
        std::string key;
        std::string value;
    };
    const Read reads[] = {
        {"Sfi\0d"s, "freshkey", "0"}, {"S", "k", "2"},        {"S", "k\0y"s, "3"},
        {"S", "k\0z"s, "none"},       {"S\0x"s, "k", "none"},
    };
    Settings settings(File());
    EXPECT_EQ(settings.ReadSetting("Sfi", "FreshKey", "none"), "none");
    for (int pass = 0; pass < 2; ++pass) {
        for (const Read& r : reads) {
            EXPECT_EQ(settings.ReadSetting(r.section, r.key, "none"), r.value)
                << ::testing::PrintToString(r.section) << " " << ::testing::PrintToString(r.key)
                << " pass " << pass;
        }
        if (pass == 0) {
            ASSERT_TRUE(settings.WriteSetting("Sfi", "FreshKey", "x"));
        }
        settings.Reload();
    }
    EXPECT_EQ(settings.ReadSetting("Sfi", "FreshKey", ""), "x");
}

TEST_F(SettingsFile, ReadsLikeThe512CharacterBuffer) {
    const std::string umlaut = "\xC3\xA4";  // one character, two bytes
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case {
        std::string value;
        std::string expected;
    };
    const Case cases[] = {
        {repeat("a", 511), repeat("a", 511)},
        {repeat("a", 512), repeat("a", 511)},
        {repeat("a", 3000), repeat("a", 511)},
        {repeat(umlaut, 511), repeat(umlaut, 511)},
        {repeat(umlaut, 600), repeat(umlaut, 511)},
        {repeat("a", 510) + umlaut + "b", repeat("a", 510) + umlaut},
    };
    Settings settings(File());
    for (const Case& c : cases) {
        ASSERT_TRUE(settings.WriteSetting("Recent", "1", c.value));
        EXPECT_EQ(settings.ReadSetting("Recent", "1", ""), c.expected) << c.value.size();
        // A default goes through the same buffer.
        EXPECT_EQ(settings.ReadSetting("Recent", "9", c.value), c.expected) << c.value.size();
    }
    EXPECT_EQ(settings.ReadSetting("Recent", "9", std::string_view("ab\0cd", 5)), "ab");
}

TEST(CutAtNull, KeepsWhatPrecedesTheFirstNul) {
    struct Case {
        std::string_view in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "abc"},
        {std::string_view("abc\0def", 7), "abc"},
        {std::string_view("\0abc", 4), ""},
        {std::string_view("a\0b\0", 4), "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(CutAtNull(c.in), c.out);
}

TEST_F(SettingsFile, RefusesWhatWouldBreakTheLinesAndChangesNothing) {
    const std::string original = "[Tiefbild]\nLanguage=0\n";
    Spit(File(), original);
    Settings settings(File());
    for (std::string_view value : {std::string_view("a\rb"), std::string_view("a\nb"),
                                   std::string_view("a\r\n[Evil]\r\nk=v"), std::string_view("\n"),
                                   std::string_view("a\0b", 3)}) {
        EXPECT_FALSE(settings.WriteSetting("Tiefbild", "Language", value));
        EXPECT_EQ(Slurp(File()), original);
    }
    struct Name {
        std::string_view section;
        std::string_view key;
    };
    const Name names[] = {{"", "k"},    {"S", ""},     {"a]b", "k"},
                          {"S", "a=b"}, {"S", "[k"},   {"S", ";k"},
                          {"S", "#k"},  {"a\nb", "k"}, {"S", "k\r"},
                          {" S", "k"},  {"S", "k "},   {std::string_view("S\0", 2), "k"}};
    for (const Name& n : names) {
        EXPECT_FALSE(settings.WriteSetting(n.section, n.key, "v")) << n.section << "/" << n.key;
        EXPECT_EQ(Slurp(File()), original);
    }
    // Nothing is created for a refused value either.
    const fs::path fresh = Dir() / "fresh.ini";
    EXPECT_FALSE(Settings(fresh).WriteSetting("Recent", "1", "a\nb"));
    EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(SettingsFile, GarbageReadsAsDefaultAndCanBeWrittenOver) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        std::string garbage(64 * 1024, '\0');
        // Half of the files without NUL bytes, so the parser sees all of them.
        const int lowest = seed % 2 ? 0 : 1;
        std::uniform_int_distribution<int> byte(lowest, 255);
        for (char& c : garbage) c = static_cast<char>(byte(random));
        Spit(File(), garbage);

        Settings settings(File());
        EXPECT_EQ(settings.ReadSetting("Tiefbild", "Language", "100"), "100") << seed;
        ASSERT_TRUE(settings.WriteSetting("Tiefbild", "Language", "0")) << seed;
        EXPECT_EQ(settings.ReadSetting("Tiefbild", "Language", "100"), "0") << seed;
    }
}

TEST_F(SettingsFile, NoFileInTheWayIsReadOrReplaced) {
    // A directory, a FIFO (which must not stall the read) and a file beyond the size limit.
    const fs::path directory = Dir() / "dir.ini";
    fs::create_directory(directory);
    const fs::path fifo = Dir() / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = Dir() / "huge.ini";
    {
        std::string bytes = "[Tiefbild]\nLanguage=0\n";
        bytes.resize(kMaxIniFileSize + 1, ';');
        Spit(huge, bytes);
    }
    for (const fs::path& file : {directory, fifo, huge}) {
        Settings settings(file);
        EXPECT_EQ(settings.ReadSetting("Tiefbild", "Language", "100"), "100") << file;
        const SettingsWrite write = settings.WriteSetting("Tiefbild", "Language", "5");
        EXPECT_EQ(write.outcome, SettingsWrite::Outcome::Failed) << file;
        EXPECT_FALSE(write.reason.empty()) << file;
    }
    EXPECT_TRUE(fs::is_directory(directory));
    EXPECT_EQ(fs::file_size(huge), kMaxIniFileSize + 1);
}

// Only another copy's lock makes a write wait: a folder in the lock file's place is reported as
// what it is, at once.
TEST_F(SettingsFile, SomethingElseWhereTheLockGoesIsNoLock) {
    Spit(File(), "[Tiefbild]\nLanguage=0\n");
    fs::create_directory(Dir() / "tiefbild.ini.lock");
    Settings settings(File());
    const SettingsWrite write = settings.WriteSetting("Tiefbild", "Language", "5");
    EXPECT_EQ(write.outcome, SettingsWrite::Outcome::Failed);
    EXPECT_NE(write.reason.find((Dir() / "tiefbild.ini.lock").string()), std::string::npos);
    EXPECT_NE(write.reason.find(qt_error_string(EISDIR).toStdString()), std::string::npos);
    EXPECT_EQ(Slurp(File()), "[Tiefbild]\nLanguage=0\n");
}

// On a full disk the settings file keeps what it held, and the write says why it failed.
TEST_F(SettingsFile, FullDiskKeepsTheFileAndSaysWhy) {
    Spit(File(), "[Tiefbild]\nLanguage=0\n");
    test::FillingDisk full(0);
    DiskIni storage(full, kMaxIniFileSize);
    Settings settings(File(), storage);
    const SettingsWrite write = settings.WriteSetting("Tiefbild", "Language", "5");
    EXPECT_EQ(write.outcome, SettingsWrite::Outcome::Failed);
    EXPECT_EQ(write.reason, qt_error_string(ENOSPC).toStdString());
    EXPECT_EQ(Slurp(File()), "[Tiefbild]\nLanguage=0\n");
    EXPECT_EQ(Settings(File()).ReadSetting("Tiefbild", "Language", ""), "0");
}

// A write does not read the file it wrote: what it keeps must be what a fresh read gives.
TEST_F(SettingsFile, ReadsAfterAWriteAsAnotherCopyWould) {
    Spit(File(), "[tiefbild]\nLANGUAGE=0\n[Recent]\n1=/old.txt\n");
    Settings settings(File());
    const std::pair<const char*, const char*> writes[] = {
        {"Language", "  100\t"},
        {"1", "\t/a b.txt  "},
        {"2", ""},
        {"3", " ; not a comment"},
    };
    for (const auto& [key, value] : writes) {
        ASSERT_TRUE(settings.WriteSetting(std::string(key) == "Language" ? "Tiefbild" : "recent",
                                          key, value));
    }
    const Settings fresh(File());
    for (const auto& [section, key] :
         {std::pair{"Tiefbild", "Language"}, {"Recent", "1"}, {"Recent", "2"}, {"Recent", "3"}}) {
        EXPECT_EQ(settings.ReadSetting(section, key, "none"),
                  fresh.ReadSetting(section, key, "none"))
            << section << "/" << key;
    }
    EXPECT_EQ(fresh.ReadSetting("Recent", "1", ""), "/a b.txt");
}

// A file just below the size the reader takes would grow beyond it with a new entry and could
// never be read again.
TEST_F(SettingsFile, NeverWritesAFileTooLargeToReadBack) {
    std::string bytes = "[Tiefbild]\nLanguage=0\n";
    for (int i = 0; bytes.size() < kMaxIniFileSize - 100; ++i) {
        bytes += "[S" + std::to_string(i) + "]\nk=v\n";
    }
    bytes.resize(kMaxIniFileSize - 10, ';');
    Spit(File(), bytes);
    Settings settings(File());
    const SettingsWrite write = settings.WriteSetting("Recent", "1", "/a.txt");
    EXPECT_EQ(write.outcome, SettingsWrite::Outcome::Failed);
    EXPECT_FALSE(write.reason.empty());
    EXPECT_TRUE(Slurp(File()) == bytes);
    EXPECT_EQ(Settings(File()).ReadSetting("Tiefbild", "Language", ""), "0");
}

TEST_F(SettingsFile, HandlesTenThousandSections) {
    std::string bytes;
    for (int i = 0; i < 10000; ++i) {
        bytes += "[S" + std::to_string(i) + "]\nkey=" + std::to_string(i) + "\n";
    }
    Spit(File(), bytes);
    Settings settings(File());
    EXPECT_EQ(settings.ReadSetting("s9999", "KEY", ""), "9999");
    ASSERT_TRUE(settings.WriteSetting("S5000", "key", "changed"));
    ASSERT_TRUE(settings.WriteSetting("Recent", "1", "/a.txt"));
    for (int i : {0, 4999, 5001, 9999}) {
        EXPECT_EQ(settings.ReadSetting("S" + std::to_string(i), "key", ""), std::to_string(i));
    }
    EXPECT_EQ(settings.ReadSetting("S5000", "key", ""), "changed");
    EXPECT_EQ(settings.ReadSetting("Recent", "1", ""), "/a.txt");
}

TEST_F(SettingsFile, LivesInTheProgramDirectoryWhenItCanBeWrittenThere) {
    const fs::path user = Dir() / "config";
    EXPECT_EQ(SettingsFileFor(Dir(), user), Dir() / "tiefbild.ini");

    // An existing settings file there must be writable too: here it is a directory.
    const fs::path blocked = Dir() / "blocked";
    fs::create_directories(blocked / "tiefbild.ini");
    Spit(Dir() / "plain.txt", "x");
    std::vector<fs::path> unusable = {Dir() / "vanished", Dir() / "plain.txt" / "sub", blocked};
    if (::geteuid() != 0) {  // root writes through permission bits
        const fs::path readOnly = Dir() / "readonly";
        fs::create_directory(readOnly);
        fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
        unusable.push_back(readOnly);
    }
    for (const fs::path& programDir : unusable) {
        EXPECT_EQ(SettingsFileFor(programDir, user), user / "tiefbild" / "tiefbild.ini")
            << programDir;
    }

    fs::path asked;
    const auto refuse = [&asked](const fs::path& dir) {
        asked = dir;
        return false;
    };
    EXPECT_EQ(SettingsFileFor(Dir(), user, refuse), user / "tiefbild" / "tiefbild.ini");
    EXPECT_EQ(asked, Dir());
    // The probe leaves nothing behind.
    for (const auto& entry : fs::directory_iterator(Dir())) {
        EXPECT_EQ(entry.path().filename().string().find(".tiefbild"), std::string::npos);
    }
}

TEST_F(SettingsFile, FallbackFileIsCreatedWithItsDirectory) {
    const fs::path user = Dir() / "home" / ".config";
    const fs::path file = SettingsFileFor(Dir() / "vanished", user);
    Settings settings(file);
    EXPECT_EQ(settings.ReadSetting("Tiefbild", "Language", "100"), "100");
    ASSERT_TRUE(settings.WriteSetting("Tiefbild", "Language", "0"));
    EXPECT_TRUE(fs::is_regular_file(user / "tiefbild" / "tiefbild.ini"));
    EXPECT_EQ(Settings(file).ReadSetting("Tiefbild", "Language", "100"), "0");
}

// The disk, except that the first read after `afterRead` is set runs it once, between reading
// the file and handing its bytes back.
class PausingDisk : public IniStorage {
public:
    std::function<void()> afterRead;

    IniFileBytes Read(const fs::path& file) override {
        IniFileBytes bytes = DiskIniStorage().Read(file);
        if (auto pause = std::exchange(afterRead, nullptr)) pause();
        return bytes;
    }
    std::optional<std::string> Write(const fs::path& file, std::string_view bytes) override {
        return DiskIniStorage().Write(file, bytes);
    }
};

// Two copies of the program open a file at the same moment: the second one remembers its file
// while the first is between reading the list and writing it back. Neither loses the other's,
// though the second read the list long before, at its start.
TEST_F(SettingsFile, TwoCopiesRememberingAtOnceLoseNoRecentFile) {
    PausingDisk disk;
    Settings first(File(), disk);
    Settings second(File());
    ASSERT_TRUE(RememberRecent(first, "/old.txt"));
    ASSERT_TRUE(first.WriteSetting("Tiefbild", "Language", "0"));
    ASSERT_EQ(ReadRecent(second)[0], "/old.txt");

    std::thread other;
    SettingsWrite secondWrite;
    disk.afterRead = [&] {
        other = std::thread([&] { secondWrite = RememberRecent(second, "/b.txt"); });
        // Long enough for the other copy to read, change and write the whole file.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    EXPECT_TRUE(RememberRecent(first, "/a.txt"));
    other.join();
    EXPECT_TRUE(secondWrite);

    Settings later(File());
    using List = std::array<std::string, kRecentCount>;
    EXPECT_EQ(ReadRecent(later), (List{"/b.txt", "/a.txt", "/old.txt", ""}));
    EXPECT_EQ(later.ReadSetting("Tiefbild", "Language", ""), "0");
    // The lock is gone with the writers.
    EXPECT_FALSE(fs::exists(Dir() / "tiefbild.ini.lock"));
}

// Runs `body` in a child process, as the user nobody when this process is root; its exit code.
int RunUnprivileged(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// A settings file beside the program that this user may not write (left there by a run as
// root), in a folder anyone may write: the user's settings are kept under the configuration
// folder instead, starting from what the one beside the program holds, which stays as it was.
// Root may write it, and then it keeps its mode.
TEST_F(SettingsFile, SettingsBesideTheProgramThatCannotBeWrittenAreTheStartingPoint) {
    const std::string original = "[Tiefbild]\nLanguage=0\n[Recent]\n1=/old.txt\n";
    Spit(File(), original);
    const fs::perms readOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(File(), readOnly);
    fs::permissions(Dir(), fs::perms::all);
    const fs::path user = Dir() / "config";
    const fs::path own = user / "tiefbild" / kSettingsFileName;
    // As the program starts, as an ordinary user.
    const auto asUser = [&](const std::function<int(Settings&)>& body) {
        return RunUnprivileged([&] {
            const fs::path file = SettingsFileFor(Dir(), user);
            if (file != own) return 10;
            Settings settings(file, DiskIniStorage(), File());
            return body(settings);
        });
    };

    EXPECT_EQ(asUser([](Settings& settings) {
                  if (settings.ReadSetting("Tiefbild", "Language", "100") != "0") return 1;
                  return RememberRecent(settings, "/a.txt") ? 0 : 2;
              }),
              0);
    EXPECT_EQ(Slurp(File()), original);
    EXPECT_EQ(fs::status(File()).permissions(), readOnly);
    const Settings ownSettings(own);
    using List = std::array<std::string, kRecentCount>;
    EXPECT_EQ(ReadRecent(ownSettings), (List{"/a.txt", "/old.txt", "", ""}));
    EXPECT_EQ(ownSettings.ReadSetting("Tiefbild", "Language", ""), "0");

    // Once the user has a file of their own, the one beside the program is not read again.
    fs::permissions(File(), fs::perms::owner_write, fs::perm_options::add);
    Spit(File(), "[Tiefbild]\nLanguage=100\n");
    fs::permissions(File(), readOnly);
    EXPECT_EQ(asUser([](Settings& settings) {
                  return settings.ReadSetting("Tiefbild", "Language", "100") == "0" ? 0 : 1;
              }),
              0);

    if (::geteuid() == 0) {
        ASSERT_EQ(SettingsFileFor(Dir(), user), File());
        Settings settings(File());
        ASSERT_TRUE(settings.WriteSetting("Tiefbild", "Language", "0"));
        EXPECT_EQ(Settings(File()).ReadSetting("Tiefbild", "Language", ""), "0");
        EXPECT_EQ(fs::status(File()).permissions(), readOnly);
    }
}

// The other way round: a settings file anyone may write in a folder the program may not. It is
// written in place (no temporary file, no lock file can be made there).
TEST_F(SettingsFile, WritableSettingsFileInAReadOnlyFolderIsWrittenInPlace) {
    Spit(File(), "[Tiefbild]\nLanguage=0\n");
    fs::permissions(File(), fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                               fs::perms::others_exec));
    fs::permissions(Dir(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    ASSERT_EQ(SettingsFileFor(Dir(), Dir() / "config"), File());
    const int code = RunUnprivileged([&] {
        Settings settings(File());
        const SettingsWrite write = settings.WriteSetting("Tiefbild", "Language", "100");
        return write ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Settings(File()).ReadSetting("Tiefbild", "Language", ""), "100");
}

// Sets an environment variable for one scope.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvGuard() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(UserConfigDir, FollowsXdgConfigHomeElseHome) {
    EnvGuard home("HOME", "/home/tester");
    struct Case {
        const char* xdg;
        fs::path expected;
    };
    const Case cases[] = {
        {"/xdg/config", "/xdg/config"},
        {nullptr, "/home/tester/.config"},
        {"", "/home/tester/.config"},
        {"relative/config", "/home/tester/.config"},
    };
    for (const Case& c : cases) {
        EnvGuard xdg("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(UserConfigDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

// The language setting as the start reads it, and as the Language menu writes it.
TEST_F(SettingsFile, LanguageIsReadAsItWasAlwaysRead) {
    const struct {
        std::optional<const char*> stored;  // nullopt: no key
        std::optional<Language> read;
    } cases[] = {
        {std::nullopt, Language::English}, {"100", Language::English}, {"0", Language::German},
        {"0.4", Language::German},         {"0.6", Language::English}, {"7abc", Language::English},
        {"abc", Language::German},         {"99999", std::nullopt},    {"-1", Language::English},
    };
    for (const auto& c : cases) {
        Settings settings(Dir() / "language.ini");
        if (c.stored) {
            ASSERT_TRUE(settings.WriteSetting("Tiefbild", "Language", *c.stored));
        }
        EXPECT_EQ(ReadLanguage(settings), c.read) << c.stored.value_or("(none)");
        fs::remove(Dir() / "language.ini");
    }
    Settings settings(File());
    for (const Language language : {Language::German, Language::English}) {
        ASSERT_TRUE(WriteLanguage(settings, language));
        EXPECT_EQ(ReadLanguage(settings), language);
    }
    EXPECT_EQ(settings.ReadSetting("Tiefbild", "Language", ""), "100");
}

}  // namespace
}  // namespace tiefbild::document
