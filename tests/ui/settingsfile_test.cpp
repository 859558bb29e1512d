// The settings file seen from the window: read once per command, written at most once, a failed
// write reported once with the file and the reason, and the File menu showing the recent list
// another copy of the program wrote meanwhile.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "document/inifile.h"
#include "document/recent.h"
#include "document/settings.h"
#include "tests/ui/controls.h"
#include "tests/ui/fakeplatform.h"
#include "ui/textbox.h"
#include "ui/window.h"

namespace tiefbild::test {
namespace {

// The disk, counting reads and writes; every write fails with `failure` while it is set.
class CountingDisk : public document::IniStorage {
public:
    int reads = 0;
    int writes = 0;
    std::optional<std::string> failure;

    document::IniFileBytes Read(const std::filesystem::path& file) override {
        ++reads;
        return document::DiskIniStorage().Read(file);
    }
    std::optional<std::string> Write(const std::filesystem::path& file,
                                     std::string_view bytes) override {
        ++writes;
        if (failure) return failure;
        return document::DiskIniStorage().Write(file, bytes);
    }
};

class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        settings = std::make_unique<document::Settings>(File(), disk);
        window = ui::MainWindow::Create(platform, *settings, m_dir.path());
        ASSERT_TRUE(window->StartUp({}));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Find<ui::TextBox>(*window, "InBox").setFocus();
    }

    std::filesystem::path File() const {
        return std::filesystem::path(m_dir.filePath(QStringLiteral("tiefbild.ini")).toStdString());
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QAction& Item(ui::Command command) { return window->Action(command); }

    // File > Open through F6, with a file of one line.
    void Open(const QString& name) {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("12\r\n");
        f.close();
        platform.fileAnswers = {Path(name)};
        QTest::keyClick(&Find<ui::TextBox>(*window, "InBox"), Qt::Key_F6);
        ASSERT_EQ(Find<ui::TextBox>(*window, "InBox").Text(), "12");
    }

    // Opens the File menu with a click on the menu bar, and closes it again.
    void LookIntoFileMenu() {
        QMenuBar* bar = window->menuBar();
        QMenu* file = &window->Menu(ui::MenuId::File);
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(file->menuAction()).center());
        ASSERT_TRUE(file->isVisible());
        file->close();
    }

    QString RecentCaption(int entry) {
        QAction* item = &Item(ui::RecentCommand(entry));
        return item->isVisible() ? item->text() : QString();
    }

    CountingDisk disk;
    FakePlatform platform;
    std::unique_ptr<document::Settings> settings;
    std::unique_ptr<ui::MainWindow> window;

private:
    QTemporaryDir m_dir;
};

TEST_F(SettingsWindowTest, EachCommandReadsTheSettingsOnceAndWritesThemAtMostOnce) {
    EXPECT_EQ(disk.reads, 1) << "start-up";
    EXPECT_EQ(disk.writes, 0) << "start-up";
    Open(QStringLiteral("a.txt"));
    EXPECT_EQ(disk.reads, 2) << "Open";
    EXPECT_EQ(disk.writes, 1) << "Open";
    LookIntoFileMenu();
    EXPECT_EQ(disk.reads, 3) << "File menu";
    EXPECT_EQ(disk.writes, 1) << "File menu";
    Item(ui::Command::Recent1).trigger();
    EXPECT_EQ(disk.reads, 4) << "recent file";
    EXPECT_EQ(disk.writes, 2) << "recent file";
    Item(ui::Command::German).trigger();
    EXPECT_EQ(disk.reads, 5) << "language";
    EXPECT_EQ(disk.writes, 3) << "language";
    EXPECT_EQ(document::Settings(File()).ReadSetting("Tiefbild", "Language", ""), "0");
}

TEST_F(SettingsWindowTest, FailedWritesAreReportedOnceWithFileAndReason) {
    const QString stored = QStringLiteral("The settings could not be stored in %1: %2")
                               .arg(QString::fromStdString(File().string()),
                                    QStringLiteral("No space left on device"));
    disk.failure = "No space left on device";
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) Open(QString::fromLatin1(name));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, stored);
    EXPECT_EQ(platform.messages[0].title, QStringLiteral("Settings"));
    EXPECT_EQ(platform.messages[0].icon, platform::MessageIcon::Critical);
    // The list shows what the file holds, not what could not be stored.
    EXPECT_EQ(RecentCaption(1), QString());

    // A language that was not stored is not claimed: the failure instead of the restart notice,
    // and the check marks as they were.
    Item(ui::Command::German).trigger();
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1].text, stored);
    EXPECT_FALSE(Item(ui::Command::German).isChecked());
    EXPECT_TRUE(Item(ui::Command::English).isChecked());

    // Once writes work again, a later failure is news again.
    disk.failure.reset();
    Open(QStringLiteral("d.txt"));
    EXPECT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(RecentCaption(1), "&1 " + Path(QStringLiteral("d.txt")));
    disk.failure = "No space left on device";
    Open(QStringLiteral("e.txt"));
    EXPECT_EQ(platform.messages.size(), 3u);
}

TEST_F(SettingsWindowTest, SettingsFileLockedByAnotherCopyIsReported) {
    QLockFile other(QString::fromStdString(File().string()) + QStringLiteral(".lock"));
    ASSERT_TRUE(other.tryLock(0));
    Item(ui::Command::German).trigger();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              QStringLiteral("The settings could not be stored in %1: Another copy of Tiefbild "
                             "holds the file locked.")
                  .arg(QString::fromStdString(File().string())));
    EXPECT_EQ(disk.writes, 0);
}

TEST_F(SettingsWindowTest, FileMenuShowsWhatAnotherCopyOpened) {
    Open(QStringLiteral("mine.txt"));
    document::Settings otherCopy(File());
    ASSERT_TRUE(document::RememberRecent(otherCopy, "/elsewhere/theirs.txt"));
    LookIntoFileMenu();
    EXPECT_EQ(RecentCaption(1), QStringLiteral("&1 /elsewhere/theirs.txt"));
    EXPECT_EQ(RecentCaption(2), "&2 " + Path(QStringLiteral("mine.txt")));
}

// The disk, except that right after the first read (the window's at its start) another copy
// of the program remembers a file of its own.
class OtherCopyAfterStart : public document::IniStorage {
public:
    document::IniFileBytes Read(const std::filesystem::path& file) override {
        document::IniFileBytes bytes = document::DiskIniStorage().Read(file);
        if (m_reads++ == 0) {
            document::Settings otherCopy(file);
            EXPECT_TRUE(document::RememberRecent(otherCopy, "/elsewhere/theirs.txt"));
        }
        return bytes;
    }
    std::optional<std::string> Write(const std::filesystem::path& file,
                                     std::string_view bytes) override {
        return document::DiskIniStorage().Write(file, bytes);
    }

private:
    int m_reads = 0;
};

// However the window opens a file (F6, the toolbar, the command line; not the File menu, which
// reads the settings anew), the list it stores is worked out from the file as it is then: the
// entry another copy added since this one started stays.
TEST(SettingsTwoCopies, OpeningAFileKeepsWhatAnotherCopyAddedSinceTheStart) {
    enum class Door { F6, Toolbar, CommandLine };
    for (const Door door : {Door::F6, Door::Toolbar, Door::CommandLine}) {
        SCOPED_TRACE(static_cast<int>(door));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString mine = dir.filePath(QStringLiteral("mine.txt"));
        QFile f(mine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("12\r\n");
        f.close();
        const std::filesystem::path file =
            dir.filePath(QStringLiteral("tiefbild.ini")).toStdString();

        OtherCopyAfterStart disk;
        document::Settings settings(file, disk);
        FakePlatform platform;
        const auto window = ui::MainWindow::Create(platform, settings, dir.path());
        ASSERT_TRUE(window->StartUp(door == Door::CommandLine ? QStringList{mine} : QStringList{}));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        auto& in = Find<ui::TextBox>(*window, "InBox");
        in.setFocus();
        platform.fileAnswers = {mine};
        if (door == Door::F6) QTest::keyClick(&in, Qt::Key_F6);
        if (door == Door::Toolbar)
            QTest::mouseClick(window->Button(ui::Command::Open), Qt::LeftButton);
        ASSERT_EQ(in.Text(), "12");

        using List = std::array<std::string, document::kRecentCount>;
        EXPECT_EQ(document::ReadRecent(document::Settings(file)),
                  (List{mine.toStdString(), "/elsewhere/theirs.txt", "", ""}));
        EXPECT_EQ(window->Action(ui::RecentCommand(2)).text().toStdString(),
                  "&2 /elsewhere/theirs.txt");
    }
}

}  // namespace
}  // namespace tiefbild::test
