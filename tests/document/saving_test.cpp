// The writer against the cases where a careless save loses data or changes who may read a file:
// link kinds and counts, owners and groups, ACLs and extended attributes, sticky and read-only
// folders, long names, leftovers, a FIFO put in the file's place, and a disk that fills at every
// byte, on a file system with fallocate and on one without (ext2). Root passes every permission
// check, so run as root each case sets its files up as root and saves as `nobody` (with the
// group `users` as a second group) in a child process; run as another user, the cases that need
// other users' files are skipped with a message. Real file systems are mounted only as root.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "document/files.h"
#include "tests/document/fillingdisk.h"

namespace tiefbild::document {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
constexpr uid_t kOtherUser = 1;  // daemon
constexpr gid_t kOtherGroup = 1;
constexpr gid_t kSharedGroup = 100;  // users: the saver is a member

bool IsRoot() { return ::geteuid() == 0; }
uid_t Saver() { return IsRoot() ? kNobody : ::geteuid(); }
gid_t SaverGroup() { return IsRoot() ? kNoGroup : ::getegid(); }

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& file, const std::string& bytes, mode_t mode = 0644, uid_t owner = Saver(),
         gid_t group = SaverGroup()) {
    std::ofstream(file, std::ios::binary) << bytes;
    ASSERT_EQ(::chmod(file.c_str(), mode), 0) << file;
    if (IsRoot()) {
        ASSERT_EQ(::chown(file.c_str(), owner, group), 0) << file;
    }
}

void Folder(const fs::path& folder, mode_t mode = 0755, uid_t owner = Saver(),
            gid_t group = SaverGroup()) {
    fs::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), mode), 0) << folder;
    if (IsRoot()) {
        ASSERT_EQ(::chown(folder.c_str(), owner, group), 0) << folder;
    }
}

struct stat Info(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info;
}

std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.insert(entry.path().filename().native());
    }
    return names;
}

std::optional<std::string> Attribute(const fs::path& file, const char* name) {
    char value[1024];
    const ssize_t size = ::getxattr(file.c_str(), name, value, sizeof value);
    if (size < 0) return std::nullopt;
    return std::string(value, static_cast<std::size_t>(size));
}

// An ACL as the kernel stores it in system.posix_acl_access / _default: a version, then entries
// of tag, permissions and id, sorted by tag.
struct AclEntry {
    std::uint16_t tag;
    std::uint16_t permissions;
    std::uint32_t id = 0xFFFFFFFF;
};
std::string Acl(std::initializer_list<AclEntry> entries) {
    std::string bytes;
    const auto add = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    add(2, 4);
    for (const AclEntry& entry : entries) {
        add(entry.tag, 2);
        add(entry.permissions, 2);
        add(entry.id, 4);
    }
    return bytes;
}
constexpr std::uint16_t kUserObj = 1, kUser = 2, kGroupObj = 4, kMask = 0x10, kOther = 0x20;

// A pid no process has: one that just ended.
pid_t GonePid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A folder of its own for each test, under /tmp (so that `nobody` may reach it), with a cache
// folder for backups; both emptied and anything mounted there taken off at the end.
class Saving : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/tiefbild-saving-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_root = name;
        ASSERT_EQ(::chmod(name, 0755), 0);
        Folder(Cache(), 0700);
        ::setenv("XDG_CACHE_HOME", Cache().c_str(), 1);
        ::setenv("TMPDIR", Cache().c_str(), 1);
    }
    void TearDown() override {
        for (auto mount = m_mounts.rbegin(); mount != m_mounts.rend(); ++mount) {
            ::umount2(mount->c_str(), MNT_DETACH);
        }
        // Read-only folders first made removable again (by their owner, when not root).
        std::error_code ignored;
        for (auto it = fs::recursive_directory_iterator(m_root, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
                ::chmod(it->path().c_str(), 0755);
            }
        }
        ::chmod(m_root.c_str(), 0755);
        fs::remove_all(m_root, ignored);
    }
    fs::path Root() const { return m_root; }
    fs::path Cache() const { return m_root / "cache"; }
    // The backups left in the cache folder (the writer's own folder in it, and itself).
    std::set<std::string> CacheEntries() const {
        auto names = Entries(Cache() / "tiefbild");
        for (const auto& name : Entries(Cache())) {
            if (name != "tiefbild") names.insert(name);
        }
        return names;
    }

    // Runs body as an ordinary user: as root in a child that becomes `nobody`, a member of
    // `users`; a failure there fails the test.
    void AsSaver(const std::function<void()>& body) {
        if (!IsRoot()) {
            body();
            return;
        }
        std::fflush(stdout);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const gid_t groups[] = {kSharedGroup};
            if (::setgroups(1, groups) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0) {
                ::_exit(3);
            }
            // Only the body's own failures count: the parent's earlier ones came along with fork.
            const ::testing::TestResult& result =
                *::testing::UnitTest::GetInstance()->current_test_info()->result();
            const int before = result.total_part_count();
            body();
            bool failed = false;
            for (int i = before; i < result.total_part_count(); ++i) {
                failed = failed || result.GetTestPartResult(i).failed();
            }
            std::fflush(stdout);
            ::_exit(failed ? 1 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the part run as nobody failed (see above), status " << status;
    }

    // A small real file system at `folder`: tmpfs (with fallocate) or ext2 in a loop image
    // (without). False, with the reason, where this process may not mount.
    bool Mount(const fs::path& folder, bool ext2, std::size_t kib, std::string& why) {
        if (!IsRoot()) {
            why = "mounting a small file system needs root";
            return false;
        }
        fs::create_directories(folder);
        std::string command;
        if (ext2) {
            const fs::path image = m_root / (folder.filename().native() + ".img");
            std::ofstream(image, std::ios::binary) << std::string(kib * 1024, '\0');
            command = "mkfs.ext2 -q -F '" + image.native() +
                      "' >/dev/null 2>&1 && mount -o loop '" + image.native() + "' '" +
                      folder.native() + "' 2>/dev/null";
        } else {
            command = "mount -t tmpfs -o size=" + std::to_string(kib) + "k tmpfs '" +
                      folder.native() + "' 2>/dev/null";
        }
        if (std::system(command.c_str()) != 0) {
            why = ext2 ? "cannot make and mount an ext2 image here (e2fsprogs, loop devices)"
                       : "cannot mount a tmpfs here";
            return false;
        }
        m_mounts.push_back(folder);
        return true;
    }

    fs::path m_root;
    std::vector<fs::path> m_mounts;
};

const std::string kOld = "1111\r\n2222\r\n";
const std::string kNew = "12345\r\n67890\r\n55555\r\n";

// How a save treats the file it replaces. Each row sets up a folder as root, then `nobody`
// saves `save`; afterwards `file` holds the new text, is the old file itself (written in
// place) or a new one, has the owner, group and mode it had, and nothing is left beside it or
// in the cache.
TEST_F(Saving, EveryKindOfFileKeepsWhatItHad) {
    struct Row {
        const char* name;
        bool otherUsers;  // sets up another user's files: as root only
        std::function<void(const fs::path&)> setUp;
        const char* save;
        const char* file;
        bool inPlace;
        std::function<void(const fs::path&)> check = nullptr;  // run as the saver
    };
    const Row rows[] = {
        {"a plain file in a writable folder is replaced by a new one", false,
         [](const fs::path& d) { Put(d / "map.txt", kOld, 0640); }, "map.txt", "map.txt", false},
        {"a second hard link keeps seeing the file", false,
         [](const fs::path& d) {
             Put(d / "h1.txt", kOld);
             fs::create_hard_link(d / "h1.txt", d / "h2.txt");
         },
         "h1.txt", "h2.txt", true,
         [](const fs::path& d) { EXPECT_EQ(Info(d / "h1.txt").st_nlink, 2u); }},
        {"a symbolic link stays and its target is written", false,
         [](const fs::path& d) {
             Put(d / "map.txt", kOld);
             fs::create_symlink("map.txt", d / "link.txt");
         },
         "link.txt", "map.txt", false,
         [](const fs::path& d) { EXPECT_TRUE(fs::is_symlink(d / "link.txt")); }},
        {"a dangling symbolic link gets its target made and stays", false,
         [](const fs::path& d) {
             fs::create_directory(d / "sub");
             fs::create_symlink("sub/made.txt", d / "link.txt");
             if (IsRoot()) ::lchown((d / "link.txt").c_str(), Saver(), SaverGroup());
             if (IsRoot()) ::chown((d / "sub").c_str(), Saver(), SaverGroup());
         },
         "link.txt", "sub/made.txt", false,
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "link.txt"));
             EXPECT_EQ(Bytes(d / "link.txt"), kNew);
         }},
        {"a writable file in a read-only folder is written in place", false,
         [](const fs::path& d) {
             Put(d / "map.txt", kOld, 0664);
             ASSERT_EQ(::chmod(d.c_str(), 0555), 0);
         },
         "map.txt", "map.txt", true},
        {"another member's file in a group folder keeps its owner and group", true,
         [](const fs::path& d) {
             Folder(d, 0775, kOtherUser, kSharedGroup);
             Put(d / "map.txt", kOld, 0660, kOtherUser, kSharedGroup);
         },
         "map.txt", "map.txt", true},
        {"the saver's own file keeps the folder's group it had", true,
         [](const fs::path& d) {
             Folder(d, 0775, kOtherUser, kSharedGroup);
             Put(d / "map.txt", kOld, 0640, kNobody, kSharedGroup);
         },
         "map.txt", "map.txt", false},
        {"a group the saver is no member of keeps the file in place", true,
         [](const fs::path& d) { Put(d / "map.txt", kOld, 0666, kNobody, kOtherGroup); }, "map.txt",
         "map.txt", true},
        {"another user's world-writable file in a sticky folder is written in place", true,
         [](const fs::path& d) {
             Folder(d, 01777, 0, 0);
             Put(d / "map.txt", kOld, 0666, kOtherUser, kOtherGroup);
         },
         "map.txt", "map.txt", true},
        {"an ACL that gives the group nothing comes along", false,
         [](const fs::path& d) {
             Put(d / "map.txt", kOld, 0600);
             const std::string acl = Acl(
                 {{kUserObj, 6}, {kUser, 6, kOtherUser}, {kGroupObj, 0}, {kMask, 6}, {kOther, 0}});
             ASSERT_EQ(::setxattr((d / "map.txt").c_str(), "system.posix_acl_access", acl.data(),
                                  acl.size(), 0),
                       0);
         },
         "map.txt", "map.txt", false,
         [](const fs::path& d) {
             EXPECT_EQ(Attribute(d / "map.txt", "system.posix_acl_access"),
                       Acl({{kUserObj, 6},
                            {kUser, 6, kOtherUser},
                            {kGroupObj, 0},
                            {kMask, 6},
                            {kOther, 0}}));
         }},
        {"user attributes come along", false,
         [](const fs::path& d) {
             Put(d / "map.txt", kOld, 0644);
             ASSERT_EQ(::setxattr((d / "map.txt").c_str(), "user.note", "kept", 4, 0), 0);
         },
         "map.txt", "map.txt", false,
         [](const fs::path& d) { EXPECT_EQ(Attribute(d / "map.txt", "user.note"), "kept"); }},
        {"a folder's default ACL does not open a private file", false,
         [](const fs::path& d) {
             Put(d / "map.txt", kOld, 0600);
             const std::string acl = Acl(
                 {{kUserObj, 7}, {kUser, 7, kOtherUser}, {kGroupObj, 7}, {kMask, 7}, {kOther, 5}});
             ASSERT_EQ(::setxattr(d.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0),
                       0);
         },
         "map.txt", "map.txt", false,
         [](const fs::path& d) {
             EXPECT_EQ(Attribute(d / "map.txt", "system.posix_acl_access"), std::nullopt);
         }},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.otherUsers && !IsRoot()) {
            std::printf("[  SKIPPED ] %s: needs another user's files, set up as root\n", row.name);
            continue;
        }
        const fs::path dir = Root() / ("case" + std::to_string(++n));
        Folder(dir);
        row.setUp(dir);
        if (HasFatalFailure()) return;
        const fs::path file = dir / row.file;
        const bool existed = fs::exists(file);
        struct stat before {};
        if (existed) before = Info(file);
        std::set<std::string> entries = Entries(dir);
        entries.insert(fs::path(row.file).begin()->native());
        AsSaver([&] {
            ASSERT_EQ(Disk().Write(dir / row.save, kNew), std::nullopt);
            EXPECT_EQ(Bytes(file), kNew);
            if (row.check) row.check(dir);
        });
        const struct stat after = Info(file);
        if (existed) {
            EXPECT_EQ(after.st_ino == before.st_ino, row.inPlace) << "written in place?";
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_gid, before.st_gid);
            EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        }
        EXPECT_EQ(Entries(dir), entries) << "something left beside the file";
        EXPECT_EQ(CacheEntries(), std::set<std::string>{}) << "a backup left behind";
    }
}

// What is refused leaves everything as it was: a loop of links (with the system's reason), a
// FIFO put in the file's place during the write, a file in a read-only folder on a file system
// without fallocate when no backup can be kept anywhere.
TEST_F(Saving, RefusalsLeaveEverythingAsItWas) {
    const fs::path dir = Root() / "refusals";
    Folder(dir);
    fs::create_symlink("b.txt", dir / "a.txt");
    fs::create_symlink("a.txt", dir / "b.txt");
    Put(dir / "swap.txt", kOld);
    Put(dir / "linked.txt", kOld);
    fs::create_hard_link(dir / "linked.txt", dir / "link2.txt");
    AsSaver([&] {
        const auto loop = Disk().Write(dir / "a.txt", kNew);
        ASSERT_TRUE(loop.has_value());
        EXPECT_EQ(loop->reason, std::strerror(ELOOP));

        StartedWrite started = Disk().StartWrite(dir / "swap.txt");
        ASSERT_FALSE(started.error.has_value());
        EXPECT_EQ(started.writer->Append(kNew), std::nullopt);
        ASSERT_EQ(::unlink((dir / "swap.txt").c_str()), 0);
        ASSERT_EQ(::mkfifo((dir / "swap.txt").c_str(), 0600), 0);
        const auto swapped = started.writer->Commit();
        ASSERT_TRUE(swapped.has_value());
        EXPECT_EQ(swapped->reason, "Not a regular file");
        EXPECT_TRUE(fs::is_fifo(dir / "swap.txt"));

        // The same where the file is written in place (it has a second link).
        started = Disk().StartWrite(dir / "linked.txt");
        ASSERT_FALSE(started.error.has_value());
        EXPECT_EQ(started.writer->Append(kNew), std::nullopt);
        ASSERT_EQ(::unlink((dir / "linked.txt").c_str()), 0);
        ASSERT_EQ(::mkfifo((dir / "linked.txt").c_str(), 0600), 0);
        const auto swappedInPlace = started.writer->Commit();
        ASSERT_TRUE(swappedInPlace.has_value());
        EXPECT_EQ(swappedInPlace->reason, "Not a regular file");
        EXPECT_TRUE(fs::is_fifo(dir / "linked.txt"));
        EXPECT_EQ(Bytes(dir / "link2.txt"), kOld);
    });
    EXPECT_EQ(Entries(dir),
              (std::set<std::string>{"a.txt", "b.txt", "swap.txt", "linked.txt", "link2.txt"}));

    std::string why;
    const fs::path ext2 = Root() / "noway";
    if (!Mount(ext2, true, 1024, why)) {
        std::printf("[  SKIPPED ] no way back on ext2: %s\n", why.c_str());
        return;
    }
    Folder(ext2 / "maps", 0755, 0, 0);
    Put(ext2 / "maps" / "map.txt", kOld, 0666);
    AsSaver([&] {
        ::setenv("XDG_CACHE_HOME", "/proc/tiefbild-none", 1);
        ::setenv("TMPDIR", "/proc/tiefbild-none", 1);
        const auto refused = Disk().Write(ext2 / "maps" / "map.txt", kNew);
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->number, kErrPathFileAccess);
        EXPECT_NE(refused->reason.find("old content"), std::string::npos) << refused->reason;
        EXPECT_EQ(Bytes(ext2 / "maps" / "map.txt"), kOld);
    });
}

// Names up to the system's limit of 255 bytes are saved, also where the temporary name would be
// longer than the name itself may be, and also when the cut falls inside a character.
TEST_F(Saving, LongNamesAreSaved) {
    const fs::path dir = Root() / "long";
    Folder(dir);
    std::vector<std::string> names = {std::string(238, 'a'), std::string(250, 'b'),
                                      std::string(255, 'c')};
    std::string umlauts;
    while (umlauts.size() + 2 <= 255) umlauts += "\xC3\xBC";  // ü, 254 bytes
    names.push_back(umlauts);
    AsSaver([&] {
        for (const std::string& name : names) {
            SCOPED_TRACE(name.size());
            Put(dir / name, kOld);
            ASSERT_EQ(Disk().Write(dir / name, kNew), std::nullopt);
            EXPECT_EQ(Bytes(dir / name), kNew);
            // And in place, with its backup, where the folder takes no new file.
            ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
            ASSERT_EQ(Disk().Write(dir / name, kOld), std::nullopt);
            EXPECT_EQ(Bytes(dir / name), kOld);
            ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
        }
    });
    EXPECT_EQ(Entries(dir), std::set<std::string>(names.begin(), names.end()));
}

// The next write to a file removes the temporary files that gone processes left beside it, and
// names the backups that writes in place cut off by a crash left (which it keeps: they hold the
// old content).
TEST_F(Saving, LeftoversOfGoneProcessesAreCleanedOrNamed) {
    const fs::path dir = Root() / "leftovers";
    Folder(dir);
    Put(dir / "map.txt", kOld);
    const std::string gone = std::to_string(GonePid());
    const std::set<std::string> kept = {
        "map.txt",
        ".map.txt.tiefbild-1-0.tmp",               // a live process's (init's) save in progress
        ".other.txt.tiefbild-" + gone + "-0.tmp",  // another file's
        ".map.txt.tiefbild-" + gone + ".bak",      // a cut-off write in place
        "map.txt.tiefbild-" + gone + "-0.tmp",     // not one of ours: no dot
    };
    for (const std::string& name : kept) {
        if (name != "map.txt") Put(dir / name, "left");
    }
    Put(dir / (".map.txt.tiefbild-" + gone + "-0.tmp"), "left");
    Put(dir / (".map.txt.tiefbild-" + gone + "-17.tmp"), "left");
    AsSaver([&] {
        StartedWrite started = Disk().StartWrite(dir / "map.txt");
        ASSERT_FALSE(started.error.has_value());
        const std::vector<fs::path> backup = {dir / (".map.txt.tiefbild-" + gone + ".bak")};
        EXPECT_EQ(started.interrupted, backup);
        EXPECT_EQ(Disk().InterruptedSaves(dir / "map.txt"), backup);
        ASSERT_EQ(started.writer->Append(kNew), std::nullopt);
        ASSERT_EQ(started.writer->Commit(), std::nullopt);
    });
    EXPECT_EQ(Entries(dir), kept);
}

// A write in place that is cut off at any byte (a disk that fills) leaves the old content, on a
// file system with fallocate and on ext2 without it, written whole (Write) or in pieces
// (StartWrite), and leaves no backup; with room for all of it, the new content is there.
TEST_F(Saving, FullDiskAtEveryByteKeepsTheOldFile) {
    std::string old, fresh;
    for (int i = 0; i < 6; ++i) old += "0123456789\r\n";
    for (int i = 0; i < 8; ++i) fresh += "9876543210\r\n";
    struct Place {
        const char* name;
        std::optional<bool> ext2;  // a mounted file system: ext2 or tmpfs; none: /tmp's
        bool readOnlyFolder;
        bool hardLink;
    } places[] = {
        {"writable folder", std::nullopt, false, false},
        {"read-only folder", std::nullopt, true, false},
        {"second hard link", std::nullopt, false, true},
        {"read-only folder on tmpfs", false, true, false},
        {"read-only folder on ext2", true, true, false},
        {"second hard link on ext2", true, false, true},
    };
    int n = 0;
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        fs::path dir = Root() / ("disk" + std::to_string(++n));
        if (place.ext2) {
            std::string why;
            if (!Mount(dir, *place.ext2, 1024, why)) {
                std::printf("[  SKIPPED ] %s: %s\n", place.name, why.c_str());
                continue;
            }
        }
        dir /= "maps";
        Folder(dir, 0755);
        Put(dir / "map.txt", old);
        if (place.hardLink) fs::create_hard_link(dir / "map.txt", dir / "link.txt");
        if (place.readOnlyFolder) {
            ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
        }
        const std::set<std::string> entries = Entries(dir);
        AsSaver([&] {
            for (const bool pieces : {false, true}) {
                for (std::size_t room = 0; room <= fresh.size(); ++room) {
                    SCOPED_TRACE(std::string(pieces ? "in pieces, " : "whole, ") + "room " +
                                 std::to_string(room));
                    test::FillingDisk disk(room);
                    std::optional<FileError> error;
                    if (pieces) {
                        StartedWrite started = disk.StartWrite(dir / "map.txt");
                        ASSERT_FALSE(started.error.has_value());
                        for (std::size_t at = 0; at < fresh.size() && !error; at += 7) {
                            error = started.writer->Append(fresh.substr(at, 7));
                        }
                        if (!error) error = started.writer->Commit();
                    } else {
                        error = disk.Write(dir / "map.txt", fresh);
                    }
                    const bool fits = room >= fresh.size();
                    EXPECT_EQ(error.has_value(), !fits);
                    if (error) {
                        EXPECT_EQ(error->number, kErrDiskFull);
                    }
                    ASSERT_EQ(Bytes(dir / "map.txt"), fits ? fresh : old);
                    if (place.hardLink) {
                        ASSERT_EQ(Bytes(dir / "link.txt"), fits ? fresh : old);
                    }
                    EXPECT_EQ(Entries(dir), entries);
                    EXPECT_EQ(CacheEntries(), std::set<std::string>{});
                    if (fits) {
                        ASSERT_EQ(Disk().Write(dir / "map.txt", old), std::nullopt);
                    }
                }
            }
        });
    }
}

// A real disk that is full: on tmpfs the reservation fails before a byte changes; on ext2,
// which cannot reserve, the write fills the disk part-way and the backup puts the old content
// back. The folder is read-only, so the file is written in place in both.
TEST_F(Saving, RealFullDiskKeepsTheOldFile) {
    for (const bool ext2 : {false, true}) {
        SCOPED_TRACE(ext2 ? "ext2" : "tmpfs");
        const fs::path disk = Root() / (ext2 ? "ext2" : "tmpfs");
        std::string why;
        if (!Mount(disk, ext2, ext2 ? 1024 : 256, why)) {
            std::printf("[  SKIPPED ] full %s: %s\n", ext2 ? "ext2" : "tmpfs", why.c_str());
            continue;
        }
        const fs::path dir = disk / "maps";
        Folder(dir);
        std::string old;
        for (int i = 0; old.size() < 12 * 1024; ++i) old += std::to_string(i % 10) + "\r\n";
        Put(dir / "map.txt", old, 0666);
        // Fill what is left, as root beside it.
        {
            std::ofstream fill(disk / "fill", std::ios::binary);
            const std::string block(4096, 'x');
            while (fill.write(block.data(), block.size())) {
            }
        }
        ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
        const std::string fresh(200 * 1024, '5');
        AsSaver([&] {
            const auto error = Disk().Write(dir / "map.txt", fresh);
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->number, kErrDiskFull);
            EXPECT_EQ(Bytes(dir / "map.txt"), old);
            StartedWrite started = Disk().StartWrite(dir / "map.txt");
            ASSERT_FALSE(started.error.has_value());
            EXPECT_TRUE(started.writer->Append(fresh).has_value());
            EXPECT_TRUE(started.writer->Commit().has_value());
            started.writer.reset();
            EXPECT_EQ(Bytes(dir / "map.txt"), old);
        });
        EXPECT_EQ(Entries(dir), std::set<std::string>{"map.txt"});
        EXPECT_EQ(CacheEntries(), std::set<std::string>{});
    }
}

}  // namespace
}  // namespace tiefbild::document
