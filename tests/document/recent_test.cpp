/*
 * Tests the recent-files list kept in a settings file. RememberRecent puts a path first, removes
 * an earlier equal entry and keeps four entries, dropping the oldest; ReadRecent reads the list
 * back, with empty strings for unused places. Paths are compared byte for byte, so letter case
 * matters, also beyond ASCII. Each case writes its own settings file in a temporary folder.
 */
#include "document/recent.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/document/slurp.h"

namespace tiefbild::document {
namespace {

namespace fs = std::filesystem;

using List = std::array<std::string, kRecentCount>;

using test::Slurp;

class RecentFiles : public ::testing::Test {
protected:
    // Without a valid folder, every path from Fresh would point nowhere, so the test stops before
    // writing.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Each case gets a file of its own, so no list carries over from one case into the next.
    Settings Fresh(const std::string& name) const {
        return Settings(fs::path(m_dir.path().toStdString()) / name);
    }

    QTemporaryDir m_dir;
};

TEST_F(RecentFiles, NewestComesFirstAndNoPathTwice) {
    struct Case {
        const char* name;
        std::vector<std::string> opened;
        List expected;
    };
    const Case cases[] = {
        {"none", {}, {"", "", "", ""}},
        {"three", {"/a.txt", "/b.txt", "/c.txt"}, {"/c.txt", "/b.txt", "/a.txt", ""}},
        {"again", {"/a.txt", "/b.txt", "/c.txt", "/b.txt"}, {"/b.txt", "/c.txt", "/a.txt", ""}},
        {"newest again", {"/a.txt", "/b.txt", "/b.txt"}, {"/b.txt", "/a.txt", "", ""}},
        {"oldest again",
         {"/a.txt", "/b.txt", "/c.txt", "/d.txt", "/a.txt"},
         {"/a.txt", "/d.txt", "/c.txt", "/b.txt"}},
        {"fifth drops oldest",
         {"/a.txt", "/b.txt", "/c.txt", "/d.txt", "/e.txt"},
         {"/e.txt", "/d.txt", "/c.txt", "/b.txt"}},
        // Two names that differ in letter case are two files here.
        {"case differs",
         {"/home/Tief.txt", "/b.txt", "/HOME/tief.TXT"},
         {"/HOME/tief.TXT", "/b.txt", "/home/Tief.txt", ""}},
        {"case differs beyond ASCII",
         {"/home/jürgen/öl.txt", "/b.txt", "/HOME/JÜRGEN/ÖL.TXT", "/home/jürgen/öl.txt"},
         {"/home/jürgen/öl.txt", "/HOME/JÜRGEN/ÖL.TXT", "/b.txt", ""}},
        {"CASE.txt and case.txt",
         {"/d/CASE.txt", "/d/case.txt", "/d/CASE.txt"},
         {"/d/CASE.txt", "/d/case.txt", "", ""}},
    };
    for (const Case& c : cases) {
        Settings settings = Fresh(c.name);
        // Paths are remembered in opening order, so the last one ends up first; for "again", a, b,
        // c, then b gives b, c, a.
        for (const std::string& path : c.opened) RememberRecent(settings, path);
        EXPECT_EQ(ReadRecent(settings), c.expected) << c.name;
    }
}

TEST_F(RecentFiles, OnlyTheLastOfTwoEqualEntriesMoves) {
    Settings settings = Fresh("twice");
    // A list with "/a.txt" twice is written directly under the keys "1" to "4" of section
    // "Recent", since RememberRecent alone never stores a duplicate.
    const List stored = {"/a.txt", "/b.txt", "/a.txt", "/c.txt"};
    for (int i = 0; i < kRecentCount; ++i) {
        ASSERT_TRUE(settings.WriteSetting("Recent", std::to_string(i + 1), stored[i]));
    }
    // From a, b, a, c, the third entry goes and the new path comes first: a, a, b, c.
    RememberRecent(settings, "/a.txt");
    EXPECT_EQ(ReadRecent(settings), (List{"/a.txt", "/a.txt", "/b.txt", "/c.txt"}));
}

TEST_F(RecentFiles, PathWithLineBreakChangesNothing) {
    Settings settings = Fresh("breaks");
    for (const char* path : {"/a.txt", "/b.txt", "/c.txt"}) RememberRecent(settings, path);
    // These bytes are compared after each refused path, so any rewrite of the file shows, even one
    // that leaves the same list.
    const std::string before = Slurp(settings.File());
    for (const std::string& path :
         {std::string("/x\ny.txt"), std::string("/x\ry.txt"),
          std::string("/x\r\n[Recent]\r\n1=/y.txt"), std::string("/x\0y.txt", 8)}) {
        RememberRecent(settings, path);
        EXPECT_EQ(Slurp(settings.File()), before);
    }
    EXPECT_EQ(ReadRecent(settings), (List{"/c.txt", "/b.txt", "/a.txt", ""}));
}

}  // namespace
}  // namespace tiefbild::document
