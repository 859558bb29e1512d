// Editing commands of the real window on large depth maps, each beside a bare QPlainTextEdit
// (same font, size and wrapping as the depth-map box) making the same change to its text in
// the same process run. The window is driven as a user drives it: Open through the menu and
// the scripted file dialog, a digit key, Lift from the Options menu, Undo by Alt+Backspace,
// Select All from the Edit menu and Copy by Ctrl+Insert (to the desktop's clipboard, where the
// bare box's copy goes too). Each command's effect is checked outside the timing; a command
// that did not act is reported and its row marked.
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <array>
#include <cstdio>
#include <string>

#include "bench/ui_bench.h"
#include "document/depthfile.h"
#include "document/settings.h"

namespace tiefbild::bench {
namespace {

enum Op { kType, kLift, kUndo, kCopy, kOpen, kOpCount };
constexpr std::array<const char*, kOpCount> kOpNames = {"one key typed", "Lift", "Undo",
                                                        "Select All + Copy", "Open"};

struct Figures {
    std::array<std::vector<double>, kOpCount> app;
    std::array<std::vector<double>, kOpCount> bare;
    std::array<bool, kOpCount> ok{true, true, true, true, true};
};

// Rows of 64 digits with CR LF: a ground at level 2 and bands of raised rectangles (levels 3
// to 5), as a drawn depth map has them.
QByteArray LevelMap(std::size_t rows) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(rows * 66));
    for (std::size_t r = 0; r < rows; ++r) {
        for (int c = 0; c < 64; ++c) {
            const bool raised = (r / 12) % 3 != 0 && c >= 12 && c < 52;
            bytes += raised ? static_cast<char>('3' + (r / 36 + c / 20) % 3) : '2';
        }
        bytes += "\r\n";
    }
    return bytes;
}

// Every digit 0-8 one level higher, as Lift makes it.
QString Lifted(QString text) {
    for (QChar& ch : text) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('8')) ch = QChar(ch.unicode() + 1);
    }
    return text;
}

// One map, its texts as the boxes show them, the window and the bare box.
struct Scene {
    QString path;
    QString opened;  // the file's text as shown: line breaks as '\n'
    QString typed;   // after the digit typed in the middle (overwriting, as the window does)
    QString lifted;  // `typed` lifted
    int middle = 0;
    char digit = '5';
    DesktopClipboardPlatform& platform;
    ui::MainWindow& window;
    QPlainTextEdit& in;
    QPlainTextEdit& bare;
};

void Check(Figures& f, Op op, bool acted, const char* what) {
    if (acted) return;
    f.ok[op] = false;
    std::fprintf(stderr, "error: %s: %s\n", kOpNames[op], what);
}

void PlaceCaret(QPlainTextEdit& box, int position) {
    QTextCursor c = box.textCursor();
    c.setPosition(position);
    box.setTextCursor(c);
    QApplication::processEvents();
}

// Runs `command` and adds its time, the boxes' layout and painting included, to `times`.
template <typename Command>
void Timed(std::vector<double>& times, Command command) {
    QElapsedTimer t;
    t.start();
    command();
    times.push_back(Elapsed(t));
}

void WindowRun(Scene& s, Figures& f) {
    QString failure;
    Timed(f.app[kOpen], [&] { failure = OpenThroughMenu(s.window, s.platform, s.path); });
    Check(f, kOpen, failure.isEmpty() && s.in.toPlainText() == s.opened, "file not shown");

    s.in.setFocus();
    PlaceCaret(s.in, s.middle);
    Timed(f.app[kType], [&] { QTest::keyClick(&s.in, s.digit); });
    Check(f, kType, s.in.toPlainText() == s.typed, "the digit did not replace the one there");

    Timed(f.app[kLift], [&] { ChooseFromMenu(Command(s.window, "SUB_Higher")); });
    Check(f, kLift, s.in.toPlainText() == s.lifted, "the levels were not lifted");

    Timed(f.app[kUndo], [&] { QTest::keyClick(&s.in, Qt::Key_Backspace, Qt::AltModifier); });
    Check(f, kUndo, s.in.toPlainText() == s.typed, "the text before Lift did not come back");

    QGuiApplication::clipboard()->clear();
    Timed(f.app[kCopy], [&] {
        ChooseFromMenu(Command(s.window, "SUB_Mark"));
        QTest::keyClick(&s.in, Qt::Key_Insert, Qt::ControlModifier);
    });
    Check(f, kCopy, QGuiApplication::clipboard()->text() == s.typed,
          "the clipboard did not get the whole text");
}

void BareRun(Scene& s, Figures& f) {
    bool read = false;
    Timed(f.bare[kOpen], [&] {
        QFile file(s.path);
        read = file.open(QIODevice::ReadOnly);
        QString text = QString::fromLatin1(file.readAll());
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (text.endsWith(QLatin1Char('\n'))) text.chop(1);  // as the window reads a file
        s.bare.setPlainText(text);
    });
    Check(f, kOpen, read && s.bare.toPlainText() == s.opened, "the bare box did not show the file");

    PlaceCaret(s.bare, s.middle);
    Timed(f.bare[kType], [&] { QTest::keyClick(&s.bare, s.digit); });
    Check(f, kType, s.bare.toPlainText() == s.typed, "the bare box did not take the digit");

    Timed(f.bare[kLift], [&] { s.bare.setPlainText(s.lifted); });
    Timed(f.bare[kUndo], [&] { s.bare.setPlainText(s.typed); });

    QGuiApplication::clipboard()->clear();
    Timed(f.bare[kCopy], [&] {
        s.bare.selectAll();
        s.bare.copy();
    });
    Check(f, kCopy, QGuiApplication::clipboard()->text() == s.typed,
          "the bare box did not copy the whole text");
}

void PrintRows(const std::string& map, const Figures& f) {
    for (int op = 0; op < kOpCount; ++op) {
        const double app = Median(f.app[op]);
        const double bare = Median(f.bare[op]);
        std::printf("  %-18s %-24s %12.1f %12.1f %8.2f%s\n", kOpNames[op], map.c_str(), app, bare,
                    app / bare, f.ok[op] ? "" : "  (check FAILED)");
    }
    std::fflush(stdout);
}

// Opens `rows` rows in a fresh window and bare box and runs every command `runs` times.
void MapRows(const char* map, std::size_t rows, int runs) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.txt"));
    const QByteArray bytes = LevelMap(rows);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return;
    }
    document::Settings settings(dir.filePath(QStringLiteral("tiefbild.ini")).toStdString());
    DesktopClipboardPlatform platform;
    const auto created = ui::MainWindow::Create(platform, settings, dir.path());
    ui::MainWindow& window = *created;
    if (!window.StartUp(QStringList{})) return;
    window.resize(1000, 750);
    window.show();
    QPlainTextEdit& in = Box(window, "InBox");

    QPlainTextEdit bare;
    bare.setFont(in.font());
    bare.setLineWrapMode(in.lineWrapMode());
    bare.setWordWrapMode(in.wordWrapMode());
    bare.document()->setDocumentMargin(in.document()->documentMargin());
    bare.setHorizontalScrollBarPolicy(in.horizontalScrollBarPolicy());
    bare.setVerticalScrollBarPolicy(in.verticalScrollBarPolicy());
    bare.resize(in.size());
    bare.setOverwriteMode(true);  // the window types over the digit at the caret
    bare.show();
    // The keys go to the window, as the user's would: it must be the active one.
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) std::fprintf(stderr, "error: window not active\n");

    Scene s{path, {}, {}, {}, 0, '5', platform, window, in, bare};
    // The line end of a file's last line is not part of the window's text.
    s.opened = QString::fromLatin1(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.opened.chop(1);
    s.middle = static_cast<int>(s.opened.size() / 2);
    while (s.opened[s.middle] == QLatin1Char('\n')) ++s.middle;
    s.digit = s.opened[s.middle] == QLatin1Char('5') ? '4' : '5';
    s.typed = s.opened;
    s.typed[s.middle] = QLatin1Char(s.digit);
    s.lifted = Lifted(s.typed);

    Figures f;
    for (int r = 0; r < runs; ++r) {
        WindowRun(s, f);
        BareRun(s, f);
    }
    PrintRows(std::string(map) + " (" + std::to_string(bytes.size()) + " B)", f);
}

}  // namespace

void EditingBench(int runs, int largestRuns) {
    std::printf(
        "\nEditing commands beside a bare QPlainTextEdit, offscreen, median of %d runs "
        "(%d for the largest map)\n",
        runs, largestRuns);
    std::printf("  %-18s %-24s %12s %12s %8s\n", "operation", "map", "Tiefbild ms", "bare ms",
                "ratio");
    MapRows("1 MiB", std::size_t{1048576} / 66, runs);
    // The largest map the window opens: as many full rows as its character limit allows.
    const auto& limits = document::kWindowLimits;
    MapRows("largest", std::min(limits.rows, (limits.characters + 2) / 66), largestRuns);
}

}  // namespace tiefbild::bench
