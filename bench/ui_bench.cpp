// Times the build button of the real main window (engine, output box update, change handling)
// on a 32,701-character and a 1 MiB depth map, offscreen, and a bare QPlainTextEdit showing the
// same output text with one setPlainText in the same run. Reports the ratio (goal: at most 1.5)
// and the process's peak memory after the 1 MiB build.
//
// Usage: tiefbild-ui-bench [--runs N]
#include "document/settings.h"
#include "tests/ui/fakeplatform.h"
#include "ui/mainwindow.h"
#include "ui/textbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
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

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    }

    QTemporaryDir dir;
    tiefbild::document::Settings settings(dir.filePath(QStringLiteral("tiefbild.ini")).toStdString());
    tiefbild::test::FakePlatform platform;
    tiefbild::ui::MainWindow window(platform, settings, dir.path());
    if (!window.StartUp({})) return 1;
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
    return 0;
}
