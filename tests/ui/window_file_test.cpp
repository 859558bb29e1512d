// The File menu through the real window with real files in a temporary directory
// (mainwindow_file.cpp): open, save, the save question and the recent files.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "document/filepath.h"
#include "document/files.h"
#include "engine/depthfile.h"
#include "tests/document/fillingdisk.h"
#include "tests/document/lineendcases.h"
#include "tests/ui/mainwindow_fixture.h"

namespace tiefbild::test {
namespace {

using platform::MessageAnswer;

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST_F(MainWindowTest, SaveAndOpenRoundTripByteForByte) {
    In().SetText("12\r\n34\r\n\x80\xFF 5");
    const QString path = Path("map.txt");
    platform.fileAnswers = {path};
    Choose(ui::Command::Save);
    EXPECT_EQ(ReadBytes(path), QByteArray("12\r\n34\r\n\x80\xFF 5\r\n"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tiefbild - ") + path);
    EXPECT_FALSE(Doc().IsModified());
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_TRUE(platform.fileDialogs[0].save);
    EXPECT_EQ(platform.fileDialogs[0].defaultExtension, QStringLiteral("txt"));
    EXPECT_EQ(platform.fileDialogs[0].title, QStringLiteral("Save as"));

    Renew();
    platform.fileAnswers = {path};
    Choose(ui::Command::Open);
    EXPECT_EQ(In().Text(), "12\r\n34\r\n\x80\xFF 5");
    // The dialogs share the last chosen name.
    EXPECT_EQ(platform.fileDialogs.back().fileName, path);
    EXPECT_EQ(platform.fileDialogs.back().title, QStringLiteral("Open"));
    EXPECT_EQ(platform.fileDialogs.back().filter, QStringLiteral("Text-Files|*.txt|All Files|*.*"));
}

TEST_F(MainWindowTest, OpenReadsEveryKindOfLineEnd) {
    for (const LineEndCase& c : kLineEndCases) {
        WriteBytes(Path("in.txt"), c.file);
        platform.fileAnswers = {Path("in.txt")};
        Choose(ui::Command::Open);
        EXPECT_EQ(In().Text(), c.text) << c.file;
    }
}

TEST_F(MainWindowTest, SaveQuestionPaths) {
    struct Case {
        MessageAnswer answer;
        std::optional<QString> saveAs;  // the Save As dialog's answer, if it is shown
        bool cleared;                   // New went on
        bool written;
    };
    const Case cases[] = {
        {MessageAnswer::Cancel, std::nullopt, false, false},
        {MessageAnswer::No, std::nullopt, true, false},
        {MessageAnswer::Yes, std::nullopt, false, false},  // Save As cancelled: nothing lost
        {MessageAnswer::Yes, QStringLiteral("saved.txt"), true, true},
    };
    for (const Case& c : cases) {
        Renew();
        QFile::remove(Path("saved.txt"));
        Type("12");
        platform.messageAnswers = {c.answer};
        if (c.saveAs) platform.fileAnswers = {Path(*c.saveAs)};
        Choose(ui::Command::New);
        ASSERT_FALSE(platform.messages.empty());
        EXPECT_EQ(platform.messages.back().title, QStringLiteral("New"));
        EXPECT_EQ(platform.messages.back().buttons, platform::MessageButtons::YesNoCancel);
        EXPECT_EQ(In().Text().empty(), c.cleared);
        EXPECT_EQ(Doc().IsModified(), !c.cleared);
        EXPECT_EQ(QFile::exists(Path("saved.txt")), c.written);
    }
}

TEST_F(MainWindowTest, FailedSaveKeepsTheOldFileAndTheModifiedMark) {
    const QString dir = Path("sub");
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString path = dir + QStringLiteral("/map.txt");
    In().SetText("11");
    platform.fileAnswers = {path};
    Choose(ui::Command::SaveAs);
    ASSERT_EQ(ReadBytes(path), QByteArray("11\r\n"));
    Type("2");
    // The directory goes away under the program: the save fails for real, also for root.
    ASSERT_TRUE(QDir(dir).removeRecursively());
    Choose(ui::Command::Save);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tiefbild - ") + path);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(platform.messages[0].text.contains(path));
    EXPECT_EQ(platform.messages[0].title, QStringLiteral("Error on Saving"));
    // A save question answered Yes whose save fails stops the command.
    platform.messageAnswers = {MessageAnswer::Yes};
    Choose(ui::Command::New);
    EXPECT_EQ(In().Text(), "21");
    // And the file that was there survives a failed save: a path whose "directory" is a file.
    ASSERT_TRUE(QDir().mkpath(dir));
    WriteBytes(path, "old\r\n");
    platform.fileAnswers = {path + QStringLiteral("/x.txt")};
    const std::size_t reported = platform.messages.size();
    Choose(ui::Command::SaveAs);
    EXPECT_EQ(platform.messages.size(), reported + 1);  // the failure is reported
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(ReadBytes(path), QByteArray("old\r\n"));
}

// On a full disk even a map of a few bytes fails to save: the failure is reported with the
// path, the file keeps what it held, and the document stays modified, so Exit still asks.
TEST_F(MainWindowTest, SaveOnAFullDiskKeepsTheFileAndTheModifiedMark) {
    const QString path = Path("map.txt");
    In().SetText("11");
    platform.fileAnswers = {path};
    Choose(ui::Command::SaveAs);
    Type("2");
    FillingDisk full(0);
    window->SetFileSystem(full);
    Choose(ui::Command::Save);
    window->SetFileSystem(document::Disk());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(platform.messages[0].text.contains(path));
    EXPECT_TRUE(platform.messages[0].text.contains(QStringLiteral("Disk full")));
    EXPECT_EQ(ReadBytes(path), QByteArray("11\r\n"));
    EXPECT_TRUE(Doc().IsModified());
    platform.messageAnswers = {MessageAnswer::Cancel};
    Choose(ui::Command::Exit);
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1].buttons, platform::MessageButtons::YesNoCancel);
    EXPECT_TRUE(window->isVisible());
}

// Two copies of the window, or the window and another editor, on one file: Save (F7 or its menu
// item) replaces a file that changed on the disk since it was opened or saved here only when
// the user says so. A change of size, of time alone, or another file renamed into its place
// (same size and time) all count; the window's own saves do not.
TEST_F(MainWindowTest, SaveAsksBeforeReplacingAFileChangedBehindIt) {
    const QString path = Path("map.txt");
    const std::string file = QFile::encodeName(path).toStdString();
    const auto setTime = [](const std::string& name, long seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
    };
    struct Case {
        const char* name;
        std::function<void()> change;  // what another program does to the file meanwhile
        bool asks;
        MessageAnswer answer;
        QByteArray after;  // the file once Save is done
    } cases[] = {
        {"not changed: no question", [] {}, false, MessageAnswer::Yes, "112\r\n"},
        {"longer, and No keeps it", [&] { WriteBytes(path, "333\r\n"); }, true, MessageAnswer::No,
         "333\r\n"},
        {"longer, and Cancel keeps it", [&] { WriteBytes(path, "333\r\n"); }, true,
         MessageAnswer::Cancel, "333\r\n"},
        {"same size, another time", [&] { setTime(file, 1000000000); }, true, MessageAnswer::No,
         "11\r\n"},
        {"another file renamed into its place, same size and time",
         [&] {
             struct stat info {};
             ASSERT_EQ(::stat(file.c_str(), &info), 0);
             WriteBytes(path + ".new", "44\r\n");
             const std::string other = file + ".new";
             const timespec times[2] = {info.st_mtim, info.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
             ASSERT_EQ(::rename(other.c_str(), file.c_str()), 0);
         },
         true, MessageAnswer::No, "44\r\n"},
        {"longer, and Yes overwrites it", [&] { WriteBytes(path, "333\r\n"); }, true,
         MessageAnswer::Yes, "112\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, "11\r\n");
        ASSERT_TRUE(OpenFile(path));
        Key(Qt::Key_End, Qt::ControlModifier);
        Type("2");
        c.change();
        platform.messages.clear();
        platform.messageAnswers = {c.answer};
        Key(Qt::Key_F7);
        EXPECT_EQ(ReadBytes(path), c.after);
        ASSERT_EQ(platform.messages.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(platform.messages[0].text,
                      QStringLiteral("The file %1 has been changed since it was opened or saved "
                                     "here. Do you want to overwrite it anyway? The other changes "
                                     "will be lost.")
                          .arg(path));
            EXPECT_EQ(platform.messages[0].buttons, platform::MessageButtons::YesNoCancel);
        }
        EXPECT_EQ(Doc().IsModified(), c.answer != MessageAnswer::Yes);
        // After the window's own save, the next one asks nothing.
        if (!Doc().IsModified()) {
            Type("3");
            Choose(ui::Command::Save);
            EXPECT_EQ(platform.messages.size(), c.asks ? 1u : 0u);
            EXPECT_EQ(ReadBytes(path), QByteArray("1123\r\n"));
        }
        platform.messageAnswers.clear();
        Renew();
    }
}

// A save in place that a crash cut off left the file's old content in a backup beside it:
// opening the file and saving it say where that is, and the backup stays.
TEST_F(MainWindowTest, OpenAndSaveNameTheBackupOfAnInterruptedSave) {
    const QString path = Path("map.txt");
    WriteBytes(path, "11\r\n");
    const pid_t gone = ::fork();  // a process that is gone, as the one that was saving
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const QString backup = Path(QStringLiteral(".map.txt.tiefbild-%1.bak").arg(gone));
    WriteBytes(backup, "00\r\n");
    const QString notice = QStringLiteral(
                               "An earlier save of %1 was cut off. The content from before it is "
                               "kept in %2.")
                               .arg(path, backup);
    ASSERT_FALSE(OpenFile(path));  // opened, with one message
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, notice);
    EXPECT_EQ(platform.messages[0].icon, platform::MessageIcon::Information);
    Key(Qt::Key_F7);
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1].text, notice);
    EXPECT_EQ(ReadBytes(backup), QByteArray("00\r\n"));
}

// Save As onto a FIFO is refused, and it stays a FIFO (devices go the same way; none is tried
// here, where a fault would replace one of the system's).
TEST_F(MainWindowTest, SaveAsNeverReplacesAFifo) {
    const QString fifo = Path("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Type("11");
    for (const QString& path : {fifo}) {
        platform.messages.clear();
        platform.fileAnswers = {path};
        Choose(ui::Command::SaveAs);
        ASSERT_EQ(platform.messages.size(), 1u) << path.toStdString();
        EXPECT_TRUE(platform.messages[0].text.contains(path)) << path.toStdString();
        EXPECT_TRUE(platform.messages[0].text.contains(QStringLiteral("Not a regular file")));
        EXPECT_TRUE(Doc().IsModified());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Tiefbild"));
    }
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(MainWindowTest, LoadErrorsAreReportedAndChangeNothing) {
    In().SetText("77");
    const QString missing = Path("missing.txt");
    EXPECT_FALSE(OpenFile(missing));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, QStringLiteral("Fehler on Opening"));
    EXPECT_TRUE(platform.messages[0].text.startsWith(QStringLiteral("Error Nummer 53, ")));
    EXPECT_FALSE(OpenFile(Path("")));  // a directory
    EXPECT_EQ(In().Text(), "77");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tiefbild"));
}

TEST_F(MainWindowTest, RecentFilesListNewestFirst) {
    auto open = [&](const QString& name) {
        WriteBytes(Path(name), "1\r\n");
        ASSERT_TRUE(OpenFile(Path(name)));
    };
    auto captions = [&] {
        QStringList list;
        for (int i = 1; i <= 4; ++i) {
            QAction* item = &Item(ui::RecentCommand(i));
            if (item->isVisible()) list << item->text();
        }
        return list;
    };
    EXPECT_TRUE(captions().isEmpty());
    open("a.txt");
    open("b.txt");
    open("c.txt");
    EXPECT_TRUE(window->findChild<QAction*>(QStringLiteral("SUB_bar10"))->isVisible());
    EXPECT_EQ(captions(),
              (QStringList{"&1 " + Path("c.txt"), "&2 " + Path("b.txt"), "&3 " + Path("a.txt")}));
    open("b.txt");
    EXPECT_EQ(captions()[0], "&1 " + Path("b.txt"));
    EXPECT_EQ(captions()[1], "&2 " + Path("c.txt"));
    open("d.txt");
    open("e.txt");
    EXPECT_EQ(captions().size(), 4);
    EXPECT_FALSE(captions().join(' ').contains(Path("a.txt")));
    // A new start reads the list from the settings file.
    Start({});
    EXPECT_EQ(captions()[0], "&1 " + Path("e.txt"));
}

TEST_F(MainWindowTest, RecentFileOverUnsavedChangesAsksFirst) {
    WriteBytes(Path("r.txt"), "55\r\n");
    ASSERT_TRUE(OpenFile(Path("r.txt")));
    Type("1");
    platform.messageAnswers = {MessageAnswer::Cancel};
    Choose(ui::Command::Recent1);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, QStringLiteral("Open"));
    EXPECT_EQ(In().Text(), "15");
    platform.messageAnswers = {MessageAnswer::No};
    Choose(ui::Command::Recent1);
    EXPECT_EQ(In().Text(), "55");
    // The recent list changes neither the modified mark nor the snapshot.
    EXPECT_TRUE(Doc().IsModified());
}

// Whichever way Yes saves the changes (to the current file, or through Save As), the recent
// file then loads as a fresh document; No keeps the mark, as the recent list always did.
TEST_F(MainWindowTest, RecentFileAfterYesLoadsCleanEitherWay) {
    const struct {
        const char* name;
        bool hasFile;
    } cases[] = {{"with a current file", true}, {"through Save As", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Path("recent.txt"), "55\r\n");
        ASSERT_TRUE(OpenFile(Path("recent.txt")));
        const QString mine = Path(c.hasFile ? "mine.txt" : "mine-as.txt");
        if (c.hasFile) {
            WriteBytes(mine, "1\r\n");
            ASSERT_TRUE(OpenFile(mine));
        } else {
            Renew();
        }
        Type("7");
        const std::size_t dialogs = platform.fileDialogs.size();
        platform.messageAnswers = {MessageAnswer::Yes};
        if (!c.hasFile) platform.fileAnswers = {mine};
        // recent.txt: the newest entry but for the current file.
        Choose(c.hasFile ? ui::Command::Recent2 : ui::Command::Recent1);
        EXPECT_EQ(platform.fileDialogs.size(), dialogs + (c.hasFile ? 0 : 1));
        EXPECT_EQ(ReadBytes(mine), QByteArray("7\r\n"));
        EXPECT_EQ(In().Text(), "55");
        EXPECT_FALSE(Doc().IsModified());
        platform.messages.clear();
    }
}

// Yes in the save question writes a document that has a file to that file, without a dialog.
TEST_F(MainWindowTest, SaveQuestionYesWritesTheCurrentFile) {
    WriteBytes(Path("current.txt"), "55\r\n");
    ASSERT_TRUE(OpenFile(Path("current.txt")));
    Type("1");
    const std::size_t dialogs = platform.fileDialogs.size();
    platform.messageAnswers = {MessageAnswer::Yes};
    Choose(ui::Command::New);
    EXPECT_EQ(platform.fileDialogs.size(), dialogs);
    EXPECT_EQ(ReadBytes(Path("current.txt")), QByteArray("15\r\n"));
    EXPECT_EQ(In().Text(), "");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tiefbild"));
}

// Open settles the document: a file just opened is not modified, so New asks nothing. Select
// All is no change either.
TEST_F(MainWindowTest, OpenAndSelectAllLeaveTheDocumentUnmodified) {
    WriteBytes(Path("clean.txt"), "12\r\n");
    Type("9");
    ASSERT_TRUE(OpenFile(Path("clean.txt")));
    EXPECT_FALSE(Doc().IsModified());
    Choose(ui::Command::SelectAll);
    EXPECT_FALSE(Doc().IsModified());
    platform.messages.clear();
    Choose(ui::Command::New);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(In().Text(), "");
}

TEST_F(MainWindowTest, VanishedRecentFileReportsAndKeepsTheList) {
    WriteBytes(Path("gone.txt"), "1\r\n");
    ASSERT_TRUE(OpenFile(Path("gone.txt")));
    QFile::remove(Path("gone.txt"));
    Choose(ui::Command::Recent1);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, QStringLiteral("Fehler on Opening"));
    EXPECT_EQ(Item(ui::Command::Recent1).text(), "&1 " + Path("gone.txt"));
}

// New forgets the file: the next Save asks for a name instead of writing over the file that
// was open before.
TEST_F(MainWindowTest, NewForgetsTheFileSoSaveAsksForAName) {
    const QString old = Path("old.txt");
    WriteBytes(old, "11\r\n");
    platform.fileAnswers = {old};
    Key(Qt::Key_F6);
    ASSERT_EQ(In().Text(), "11");
    Key(Qt::Key_F5);
    EXPECT_EQ(window->windowTitle().toStdString(), "Tiefbild");
    Type("9");
    platform.fileDialogs.clear();
    platform.fileAnswers = {std::nullopt};
    Key(Qt::Key_F7);
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_TRUE(platform.fileDialogs[0].save);
    EXPECT_EQ(ReadBytes(old), QByteArray("11\r\n"));
    EXPECT_TRUE(Doc().IsModified());
}

// Open starts the undo books afresh: Undo right after it has nothing to bring back, so a Save
// after it cannot write the previous document over the file just opened.
TEST_F(MainWindowTest, OpenRefreshesTheUndoSnapshots) {
    const QString path = Path("opened.txt");
    WriteBytes(path, "77\r\n");
    Type("12");
    Key(Qt::Key_Return);  // a snapshot of the document before the file
    Build();
    platform.messageAnswers = {MessageAnswer::No};
    platform.fileAnswers = {path};
    Key(Qt::Key_F6);
    ASSERT_EQ(In().Text(), "77");
    EXPECT_EQ(Doc().Snapshot(document::Part::DepthMap), "77");
    EXPECT_EQ(Doc().Snapshot(document::Part::Stereogram), "");
    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(In().Text(), "77");
    Key(Qt::Key_F7);
    EXPECT_EQ(ReadBytes(path), QByteArray("77\r\n"));
}

// Files a user may throw at the window: each ends in a clear message or a sound result, and
// the document in the window is never lost on the way.
TEST_F(MainWindowTest, BadFilesEndInAMessageOrASoundResult) {
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) % 256);
    const QString odd = Path(QStringLiteral("blank ümlaut\nnewline.txt"));
    struct Case {
        QString path;
        std::optional<QByteArray> bytes;  // the file's content; nullopt: made otherwise
        bool loads;
    };
    const Case cases[] = {
        {Path("empty.txt"), QByteArray(), true},
        {Path("garbage.bin"), garbage, true},
        {odd, QByteArray("12\n34\n"), true},
        {Path("huge.txt"), QByteArray(16 * 1024 * 1024 + 1, '5'), false},
        {Path("dir"), std::nullopt, false},
        {Path("nothing-here.txt"), std::nullopt, false},
    };
    QDir().mkpath(Path("dir"));
    for (const Case& c : cases) {
        Renew();
        In().SetText("keep 1");
        In().SetSelStart(6);
        Type("2");
        if (c.bytes) WriteBytes(c.path, *c.bytes);
        // Through the recent list where the path can be stored, which leaves the modified mark
        // to the loading; else through Open (whose save question is answered No).
        const bool recent = !c.path.contains(u'\n');
        if (recent) {
            document::Settings(Path("tiefbild.ini").toStdString())
                .WriteSetting("Recent", "1", c.path.toStdString());
            platform.messageAnswers = {MessageAnswer::No};
        }
        platform.messages.clear();
        if (recent) {
            Choose(ui::Command::Recent1);
        } else {
            EXPECT_EQ(OpenFile(c.path), c.loads) << c.path.toStdString();
        }
        // The save question comes first.
        ASSERT_FALSE(platform.messages.empty());
        platform.messages.erase(platform.messages.begin());
        if (c.loads) {
            EXPECT_TRUE(platform.messages.empty()) << c.path.toStdString();
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Tiefbild - ") + c.path);
        } else {
            ASSERT_EQ(platform.messages.size(), 1u);
            EXPECT_EQ(platform.messages[0].title, QStringLiteral("Fehler on Opening"));
            EXPECT_EQ(In().Text(), "keep 12") << "a refused file changes nothing";
            EXPECT_TRUE(Doc().IsModified());
        }
    }
    // File > Open refuses garbage that is no text (it holds NUL bytes), and says so; garbage
    // that is text in the code page loads as its bytes, line ends made CR LF, and builds
    // without trouble.
    const std::string before = In().Text();
    EXPECT_FALSE(OpenFile(Path("garbage.bin")));
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_TRUE(platform.messages.back().text.contains(Path("garbage.bin")));
    EXPECT_EQ(In().Text(), before) << "a refused file changes nothing";
    garbage.replace('\0', '0');
    WriteBytes(Path("garbage.txt"), garbage);
    ASSERT_TRUE(OpenFile(Path("garbage.txt")));
    EXPECT_EQ(In().Text(),
              engine::NormaliseDepthFile(std::string_view(garbage.data(), garbage.size())));
    Build();
    EXPECT_FALSE(Out().Text().empty());
    // A path with a line break opens and saves, but is kept out of the recent list.
    ASSERT_TRUE(OpenFile(odd));
    EXPECT_EQ(In().Text(), "12\r\n34");
    EXPECT_NE(Item(ui::Command::Recent1).text(), "&1 " + odd);
    EXPECT_EQ(settings->ReadSetting("Recent", "1", "").find('\n'), std::string::npos);
    Choose(ui::Command::Save);
    EXPECT_EQ(ReadBytes(odd), QByteArray("12\r\n34\r\n"));
}

// A name written in another encoding than UTF-8 still names its file: from the command line,
// for Save and from the recent list, by its very bytes.
TEST_F(MainWindowTest, FileNamedInAnyBytesOpensSavesAndReopens) {
    const std::string folder = document::FilePath(Path(QString())).native();
    const std::string name = folder + "/h\xF6he\xFF.txt";  // Latin-1 and a stray byte
    std::ofstream(name, std::ios::binary) << "55\r\n";
    Start({document::PathText(name)});
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(In().Text(), "55");
    EXPECT_EQ(settings->ReadSetting("Recent", "1", ""), name);

    In().SetText("66");
    QTest::keyClick(window.get(), Qt::Key_F7);
    EXPECT_TRUE(platform.messages.empty());
    std::ifstream saved(name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "66\r\n");

    Renew();
    Choose(ui::Command::Recent1);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(In().Text(), "66");
}

}  // namespace
}  // namespace tiefbild::test
