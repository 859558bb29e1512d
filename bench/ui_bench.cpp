// Two benchmarks of the real main window, offscreen.
//
// 1. The build button (engine, output box update, change handling) on a 32,701-character and a
//    1 MiB depth map, against a bare QPlainTextEdit showing the same output text with one
//    setPlainText in the same run. Reports the ratio (goal: at most 1.5) and the process's peak
//    memory after the 1 MiB build.
// 2. Files at the window's limits: for each kind of file (many short rows, one long line, only
//    line breaks) the largest one the window accepts, and one just beyond, each in a process of
//    its own: the times of Open, Build, Save As and one key typed at the end of the text, and
//    the process's peak memory (goal: each command under 2 s, the process under 1 GiB).
//
// 3. Open of a small file with a settings file of nearly 16 MiB (the largest the program reads):
//    the time of the command and how often it read and wrote the settings file.
//
// Usage: tiefbild-ui-bench [--runs N]
//        tiefbild-ui-bench --file rows|line|breaks COUNT   (one file case, in this process;
//            COUNT is the number of rows of 64 digits, the length of the line, or the number
//            of line feeds)
#include "document/depthfile.h"
#include "document/inifile.h"
#include "document/settings.h"
#include "tests/ui/fakeplatform.h"
#include "ui/mainwindow.h"
#include "ui/textbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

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

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BuildButtonBench(int runs) {
    QTemporaryDir dir;
    tiefbild::document::Settings settings(dir.filePath(QStringLiteral("tiefbild.ini")).toStdString());
    tiefbild::test::FakePlatform platform;
    tiefbild::ui::MainWindow window(platform, settings, dir.path());
    if (!window.StartUp({})) return;
    window.resize(1000, 750);

    // The bare widget stays on screen beside the window and is refilled like the output box.
    QPlainTextEdit bareBox;
    bareBox.setFont(window.OutBox().font());
    bareBox.setLineWrapMode(QPlainTextEdit::NoWrap);
    bareBox.resize(window.OutBox().size());
    bareBox.show();
    QApplication::processEvents();

    std::printf("Build button, offscreen, median of %d runs\n", runs);
    std::printf("  %-22s %10s %8s %12s %14s %7s\n", "depth map", "chars", "lines", "Bild (ms)",
                "bare box (ms)", "ratio");
    for (const std::size_t size : {std::size_t{32701}, std::size_t{1} << 20}) {
        const std::string map = DepthMap(size);
        window.InBox().SetText(map);
        std::vector<double> bild;
        std::vector<double> bare;
        std::string output;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            window.BuildStereogram();
            QApplication::processEvents();
            bild.push_back(t.nsecsElapsed() / 1e6);
            output = window.OutBox().Text();

            const QString shown = tiefbild::ui::TextBox::ToDisplay(output);
            t.restart();
            bareBox.setPlainText(shown);
            QApplication::processEvents();
            bare.push_back(t.nsecsElapsed() / 1e6);
        }
        const std::size_t lines = static_cast<std::size_t>(std::count(output.begin(), output.end(), '\n'));
        const double b = Median(bild);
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

double Elapsed(QElapsedTimer& t) {
    QApplication::processEvents();  // the boxes lay out and paint what they show
    const double ms = t.nsecsElapsed() / 1e6;
    t.restart();
    return ms;
}

// Opens, builds, saves and types into one file in this process; prints one line of figures.
int FileCase(const std::string& kind, std::size_t count) {
    QTemporaryDir dir;
    tiefbild::document::Settings settings(
        dir.filePath(QStringLiteral("tiefbild.ini")).toStdString());
    tiefbild::test::FakePlatform platform;
    tiefbild::ui::MainWindow window(platform, settings, dir.path());
    if (!window.StartUp({})) return 1;
    QApplication::processEvents();

    const QString path = dir.filePath(QStringLiteral("map.txt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return 1;
        const QByteArray bytes = FileOfKind(kind, count);
        file.write(bytes);
    }
    const qint64 fileSize = QFileInfo(path).size();

    QElapsedTimer t;
    t.start();
    platform.fileAnswers = {path};
    window.OpenDocument();
    const double open = Elapsed(t);
    const bool accepted = platform.messages.empty();
    double build = 0;
    double save = 0;
    double type = 0;
    std::size_t outLines = 0;
    if (accepted) {
        t.restart();
        window.Bild().click();
        build = Elapsed(t);
        const std::string& out = window.OutBox().Text();
        outLines = static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n'));

        platform.fileAnswers = {dir.filePath(QStringLiteral("saved.txt"))};
        t.restart();
        window.SaveDocumentAs();
        save = Elapsed(t);

        // One digit typed at the end of the text, in insert mode so that the text grows.
        window.InBox().setFocus();
        window.InBox().SetSelStart(window.InBox().TextLength());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
        t.restart();
        QApplication::sendEvent(&window.InBox(), &press);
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
        for (int i = 0; bytes.size() < 16 * 1024 * 1024 - 200; ++i) {
            bytes += "[Other" + QByteArray::number(i) + "]\nkey=" + QByteArray(40, 'v') + "\n";
        }
        file.write(bytes);
    }
    const QString map = dir.filePath(QStringLiteral("map.txt"));
    {
        QFile file(map);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.write("12\r\n");
    }
    CountingDisk disk;
    tiefbild::document::Settings settings(ini.toStdString(), disk);
    tiefbild::test::FakePlatform platform;
    tiefbild::ui::MainWindow window(platform, settings, dir.path());
    if (!window.StartUp({})) return;
    QApplication::processEvents();
    const int reads = disk.reads;
    const int writes = disk.writes;
    QElapsedTimer t;
    t.start();
    platform.fileAnswers = {map};
    window.OpenDocument();
    const double open = Elapsed(t);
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
        {"rows", rows},          {"line", limits.longestLine},     {"breaks", breaks},
        {"rows", rows + 1},      {"line", limits.longestLine + 1}, {"breaks", breaks + 1},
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
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    }
    if (argc == 4 && std::string(argv[1]) == "--file") {
        return FileCase(argv[2], std::strtoull(argv[3], nullptr, 10));
    }
    BuildButtonBench(runs);
    LimitsBench(QCoreApplication::applicationFilePath());
    LargeSettingsBench();
    return 0;
}
