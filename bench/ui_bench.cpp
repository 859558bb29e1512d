// Benchmarks of the real main window, offscreen.
//
// 1. The build button (engine, output box update, change handling) on a 32,701-character and a
//    1 MiB depth map, against a bare QPlainTextEdit showing the same output text with one
//    setPlainText in the same run. Reports the ratio (goal: at most 1.5) and the process's peak
//    memory after the 1 MiB build.
// 2. Files at the window's limits: for each kind of file (many short rows, one long line, only
//    line breaks) the largest one the window accepts, and one just beyond, each in a process of
//    its own: the times of Open, Build, Save As and one key typed at the end of the text, and
//    the process's peak memory (goal: each command under 2 s, the process under 1 GiB).
// 3. Open of a small file with a settings file of nearly 1 MiB (the largest the program reads):
//    the time of the command and how often it read and wrote the settings file.
// 4. Editing commands (a key, Lift, Undo, Select All + Copy, Open) on a 1 MiB map and the
//    largest the window opens, each against a bare QPlainTextEdit making the same change in
//    the same run (bench/ui_bench_ops.cpp). Goal: each ratio at most 1.5.
//
// The window is reached only through object names, menu commands, keys and the scripted
// platform (bench/ui_bench.h), never through its own methods.
//
// Usage: tiefbild-ui-bench [--runs N] [--largest-runs N] [--only build|limits|settings|editing]
//        tiefbild-ui-bench --file rows|line|breaks COUNT   (one file case, in this process;
//            COUNT is the number of rows of 64 digits, the length of the line, or the number
//            of line feeds)
#include "bench/ui_bench.h"

#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "document/depthfile.h"
#include "document/inifile.h"
#include "document/settings.h"

namespace {

using tiefbild::bench::Box;
using tiefbild::bench::Command;
using tiefbild::bench::Elapsed;
using tiefbild::bench::Median;
using tiefbild::bench::OpenThroughMenu;
using tiefbild::bench::PeakMiB;

// Rows of 64 random digits with CR LF, cut to `size` characters.
std::string DepthMap(std::size_t size) {
    std::mt19937 random(7);
    std::string map;
    map.reserve(size + 66);
    while (map.size() < size) {
        for (int i = 0; i < 64; ++i) map += static_cast<char>('0' + random() % 10);
        map += "\r\n";
    }
    map.resize(size);
    return map;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void BuildButtonBench(int runs) {
    QTemporaryDir dir;
    tiefbild::document::Settings settings(
        dir.filePath(QStringLiteral("tiefbild.ini")).toStdString());
    tiefbild::test::FakePlatform platform;
    const auto created = tiefbild::ui::MainWindow::Create(platform, settings, dir.path());
    tiefbild::ui::MainWindow& window = *created;
    if (!window.StartUp({})) return;
    window.resize(1000, 750);
    QPlainTextEdit& outBox = Box(window, "OutBox");
    QPushButton* bild = &tiefbild::bench::Child<QPushButton>(window, "Bild");

    // The bare widget stays on screen beside the window and is refilled like the output box.
    QPlainTextEdit bareBox;
    bareBox.setFont(outBox.font());
    bareBox.setLineWrapMode(QPlainTextEdit::NoWrap);
    bareBox.resize(outBox.size());
    bareBox.show();
    QApplication::processEvents();

    std::printf("Build button, offscreen, median of %d runs\n", runs);
    std::printf("  %-22s %10s %8s %12s %14s %7s\n", "depth map", "chars", "lines", "Bild (ms)",
                "bare box (ms)", "ratio");
    for (const std::size_t size : {std::size_t{32701}, std::size_t{1} << 20}) {
        const std::string map = DepthMap(size);
        const QString path = dir.filePath(QStringLiteral("map%1.txt").arg(size));
        if (!WriteFile(path, QByteArray::fromStdString(map))) return;
        const QString failure = OpenThroughMenu(window, platform, path);
        if (!failure.isEmpty()) std::fprintf(stderr, "error: %s\n", qPrintable(failure));
        std::vector<double> times;
        std::vector<double> bare;
        QString shown;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            bild->click();
            times.push_back(Elapsed(t));
            shown = outBox.toPlainText();

            t.restart();
            bareBox.setPlainText(shown);
            bare.push_back(Elapsed(t));
        }
        const auto lines = static_cast<std::size_t>(shown.count(QLatin1Char('\n')));
        if (lines == 0) std::fprintf(stderr, "error: the build button made no stereogram\n");
        const double b = Median(times);
        const double p = Median(bare);
        std::printf("  %-22s %10zu %8zu %12.1f %14.1f %7.2f\n",
                    size == 32701 ? "32,701 characters" : "1 MiB", size, lines, b, p, b / p);
    }
    std::printf("Peak memory of the process after the 1 MiB builds: %.1f MiB\n", PeakMiB());
}

// ---- Files at the limits --------------------------------------------------------------------

// The bytes of a file of the given kind, as another program might write it.
QByteArray FileOfKind(const std::string& kind, std::size_t count) {
    std::mt19937 random(11);
    QByteArray bytes;
    if (kind == "rows") {
        bytes.reserve(static_cast<qsizetype>(count * 66));
        for (std::size_t r = 0; r < count; ++r) {
            for (int i = 0; i < 64; ++i) bytes += static_cast<char>('0' + random() % 10);
            bytes += "\r\n";
        }
    } else if (kind == "line") {
        bytes.reserve(static_cast<qsizetype>(count + 2));
        for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>('0' + random() % 10);
        bytes += "\r\n";
    } else {
        bytes = QByteArray(static_cast<qsizetype>(count), '\n');
    }
    return bytes;
}

// Opens, builds, saves and types into one file in this process; prints one line of figures.
int FileCase(const std::string& kind, std::size_t count) {
    QTemporaryDir dir;
    tiefbild::document::Settings settings(
        dir.filePath(QStringLiteral("tiefbild.ini")).toStdString());
    tiefbild::test::FakePlatform platform;
    const auto created = tiefbild::ui::MainWindow::Create(platform, settings, dir.path());
    tiefbild::ui::MainWindow& window = *created;
    if (!window.StartUp({})) return 1;
    QApplication::processEvents();

    const QString path = dir.filePath(QStringLiteral("map.txt"));
    if (!WriteFile(path, FileOfKind(kind, count))) return 1;
    const qint64 fileSize = QFileInfo(path).size();

    QElapsedTimer t;
    t.start();
    const bool accepted = OpenThroughMenu(window, platform, path).isEmpty();
    const double open = Elapsed(t);
    double build = 0;
    double save = 0;
    double type = 0;
    std::size_t outLines = 0;
    if (accepted) {
        QPlainTextEdit& in = Box(window, "InBox");
        QPushButton* bild = &tiefbild::bench::Child<QPushButton>(window, "Bild");
        t.restart();
        bild->click();
        build = Elapsed(t);
        outLines =
            static_cast<std::size_t>(Box(window, "OutBox").toPlainText().count(QLatin1Char('\n')));

        const QString saved = dir.filePath(QStringLiteral("saved.txt"));
        platform.fileAnswers = {saved};
        t.restart();
        tiefbild::bench::ChooseFromMenu(Command(window, "SUB_Save_as"));
        save = Elapsed(t);
        if (!QFileInfo::exists(saved)) std::fprintf(stderr, "error: Save As wrote no file\n");

        // One digit typed at the end of the text (where overwriting has nothing to replace, so
        // the text grows).
        in.setFocus();
        in.moveCursor(QTextCursor::End);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
        t.restart();
        QApplication::sendEvent(&in, &press);
        type = Elapsed(t);
    }
    std::printf("  %-7s %10zu %10lld %-8s %9.0f %9.0f %9.0f %9.0f %9zu %10.0f\n", kind.c_str(),
                count, static_cast<long long>(fileSize), accepted ? "opened" : "refused", open,
                build, save, type, outLines, PeakMiB());
    return 0;
}

// Counts what passes through to the disk.
class CountingDisk : public tiefbild::document::IniStorage {
public:
    int reads = 0;
    int writes = 0;
    tiefbild::document::IniFileBytes Read(const std::filesystem::path& file) override {
        ++reads;
        return tiefbild::document::DiskIniStorage().Read(file);
    }
    std::optional<std::string> Write(const std::filesystem::path& file,
                                     std::string_view bytes) override {
        ++writes;
        return tiefbild::document::DiskIniStorage().Write(file, bytes);
    }
};

void LargeSettingsBench() {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("tiefbild.ini"));
    {
        QFile file(ini);
        if (!file.open(QIODevice::WriteOnly)) return;
        QByteArray bytes = "[Tiefbild]\nLanguage=100\n";
        // Sections of other programs' keys, up to just below the size the program reads.
        for (int i = 0; bytes.size() < static_cast<qsizetype>(
                                           tiefbild::document::kMaxIniFileSize) - 200;
             ++i) {
            bytes += "[Other" + QByteArray::number(i) + "]\nkey=" + QByteArray(40, 'v') + "\n";
        }
        file.write(bytes);
    }
    const QString map = dir.filePath(QStringLiteral("map.txt"));
    if (!WriteFile(map, "12\r\n")) return;
    CountingDisk disk;
    tiefbild::document::Settings settings(ini.toStdString(), disk);
    tiefbild::test::FakePlatform platform;
    const auto created = tiefbild::ui::MainWindow::Create(platform, settings, dir.path());
    tiefbild::ui::MainWindow& window = *created;
    if (!window.StartUp({})) return;
    QApplication::processEvents();
    const int reads = disk.reads;
    const int writes = disk.writes;
    QElapsedTimer t;
    t.start();
    const QString failure = OpenThroughMenu(window, platform, map);
    const double open = Elapsed(t);
    // Remembering the file in a settings file this large may fail; the program says so.
    if (!failure.isEmpty()) std::fprintf(stderr, "Open reported: %s\n", qPrintable(failure));
    std::printf("\nOpen with a settings file of %.1f MiB: %.0f ms, %d read(s), %d write(s)\n",
                QFileInfo(ini).size() / 1048576.0, open, disk.reads - reads, disk.writes - writes);
}

void LimitsBench(const QString& self) {
    std::printf("\nFiles at the window's limits, offscreen, one process each\n");
    std::printf("  %-7s %10s %10s %-8s %9s %9s %9s %9s %9s %10s\n", "kind", "count", "bytes",
                "result", "open ms", "build ms", "save ms", "key ms", "out lines", "peak MiB");
    struct Case {
        const char* kind;
        std::size_t count;
    };
    // The largest file of each kind the window takes, then one a row, character or line break
    // larger, then the 16 MiB of line feeds that once took minutes.
    const auto& limits = tiefbild::document::kWindowLimits;
    const std::size_t rows = std::min(limits.rows, (limits.characters + 2) / 66);
    const std::size_t breaks = std::min(limits.rows, limits.characters / 2 + 1);
    const std::vector<Case> cases = {
        {"rows", rows},
        {"line", limits.longestLine},
        {"breaks", breaks},
        {"rows", rows + 1},
        {"line", limits.longestLine + 1},
        {"breaks", breaks + 1},
        {"breaks", std::size_t{16} << 20},
    };
    for (const Case& c : cases) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(self, {QStringLiteral("--file"), QString::fromLatin1(c.kind),
                           QString::number(static_cast<qulonglong>(c.count))});
        child.waitForFinished(-1);
        std::fputs(child.readAllStandardOutput().constData(), stdout);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    int runs = 5;
    int largestRuns = -1;
    std::string only;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--largest-runs") largestRuns = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--only") only = argv[i + 1];
    }
    if (argc == 4 && std::string(argv[1]) == "--file") {
        return FileCase(argv[2], std::strtoull(argv[3], nullptr, 10));
    }
    const auto wanted = [&only](const char* section) { return only.empty() || only == section; };
    if (wanted("build")) BuildButtonBench(runs);
    if (wanted("limits")) LimitsBench(QCoreApplication::applicationFilePath());
    if (wanted("settings")) LargeSettingsBench();
    if (wanted("editing"))
        tiefbild::bench::EditingBench(runs, largestRuns > 0 ? largestRuns : runs);
    return 0;
}
