// Reports the time and peak memory of tiefbild-map on large pictures: a 4000 x 3000 photograph-
// sized JPEG, a 20000 x 20000 JPEG (read scaled down as it is decoded) and a 20000 x 20000 PNG
// (which would have to be decoded whole, 1.6 GB, and is refused), and on a line of words.
// Also how much of the words comes back through tiefbild-build --seed 1 | tiefbild-build --reveal.
//
// Usage: tiefbild-map-bench [--runs N] [--keep DIR]
//   --keep DIR  write the pictures to DIR and keep them (they take a while to make)

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/process.h"

namespace {

using namespace tiefbild::bench;
namespace fs = std::filesystem;

// A picture with something in it for every scale: a gray ramp across, circles of every size.
bool WritePicture(const fs::path& path, int width, int height, const char* format) {
    if (fs::exists(path)) return true;
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) line[x] = static_cast<uchar>(x * 255 / (width - 1));
    }
    {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, width / 200.0));
        for (int r = width / 40; r < width / 2; r += width / 20) {
            painter.drawEllipse(QPointF(width / 2.0, height / 2.0), r, r);
        }
    }
    QImageWriter writer(QString::fromStdString(path.string()), format);
    if (std::string(format) == "jpeg") writer.setQuality(85);
    return writer.write(image);
}

std::string FirstLine(const fs::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

void PrintRow(const char* what, const ProcessFigure& f, const std::string& note) {
    std::printf("  %-34s %6d %10.1f %10.1f %12ld  %s\n", what, f.exitCode, f.ms, f.cpuMs, f.peakKiB,
                note.c_str());
}

struct Options {
    int runs = 3;
    fs::path dir;
    bool keep = false;
};

// False, after printing the usage, on an option it does not know.
bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--runs") {
            options.runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--keep") {
            options.dir = argv[i + 1];
            options.keep = true;
        } else {
            std::fprintf(stderr, "usage: tiefbild-map-bench [--runs N] [--keep DIR]\n");
            return false;
        }
    }
    return true;
}

struct Picture {
    const char* name;
    const char* file;
    int width, height;
    const char* format;
};

const Picture kPictures[] = {
    {"4000 x 3000 JPEG", "photo.jpg", 4000, 3000, "jpeg"},
    {"20000 x 20000 JPEG", "huge.jpg", 20000, 20000, "jpeg"},
    {"20000 x 20000 PNG", "huge.png", 20000, 20000, "png"},
};

// The pictures are made in a child process: the 20000 x 20000 one takes 400 MB here, and every
// benchmarked process forked afterwards would count a copy of it.
bool MakePictures(const fs::path& dir, char** argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        int qtArgc = 1;
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QGuiApplication app(qtArgc, argv);
        for (const Picture& p : kPictures) {
            if (!WritePicture(dir / p.file, p.width, p.height, p.format)) _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// False when tiefbild-map did not run to an exit on some picture.
bool TimePictures(const std::string& map, const fs::path& dir, int runs) {
    std::printf("\ntiefbild-map, median of %d runs; exit, wall ms, cpu ms, peak RSS KiB\n", runs);
    const fs::path err = dir / "stderr.txt";
    const ProcessFigure floor = TimeProcess({"/bin/true"}, "/dev/null", runs);
    PrintRow("/bin/true (floor)", floor, "");
    bool ok = true;
    for (const Picture& p : kPictures) {
        const fs::path file = dir / p.file;
        const ProcessFigure f = TimeProcess({map, file.string()}, "/dev/null", runs, err.string());
        const std::string size = std::to_string(fs::file_size(file) / 1024) + " KiB file";
        PrintRow(p.name, f, f.ok ? size + ", read scaled down" : size + ": " + FirstLine(err));
        ok = ok && f.exitCode >= 0;
    }
    const ProcessFigure words =
        TimeProcess({map, "--text", "HALLO"}, "/dev/null", runs, err.string());
    PrintRow("--text HALLO", words, "");
    return ok;
}

// Prints the share of cells of the map in `made` whose raised or flat state comes back in `back`.
void PrintCellsBack(const std::string& shown, const char* level, const fs::path& made,
                    const fs::path& back) {
    std::ifstream madeFile(made), backFile(back);
    std::string a, b;
    long right = 0, cells = 0;
    while (std::getline(madeFile, a) && std::getline(backFile, b)) {
        for (std::size_t c = 0; c < std::min(a.size(), b.size()); ++c, ++cells) {
            right += b[c] != '?' && (a[c] != '0') == (b[c] != '0');
        }
    }
    std::printf("  %-20s level %s: %5.1f%% of %ld cells\n", shown.c_str(), level,
                cells ? 100.0 * static_cast<double>(right) / static_cast<double>(cells) : 0.0,
                cells);
}

// Words through the stereogram and back; false when a pipeline failed.
bool PrintWordsBack(const std::string& map, const std::string& build, const fs::path& dir) {
    std::printf("\nwords back from tiefbild-build --seed 1 | tiefbild-build --reveal\n");
    std::printf("  (share of cells whose raised or flat state comes back; '?' counts as wrong)\n");
    const std::vector<std::vector<std::string>> texts = {
        {"HI"}, {"TIEF", "BILD"}, {"HALLO"}, {"HALLO", "WELT"}};
    bool ok = true;
    for (const char* level : {"4", "5"}) {
        for (const std::vector<std::string>& text : texts) {
            std::string args, shown;
            for (const std::string& line : text) {
                args += " --text '" + line + "'";
                shown += (shown.empty() ? "" : " / ") + line;
            }
            const fs::path made = dir / "made.txt", back = dir / "back.txt";
            const std::string command = "'" + map + "'" + args + " --level " + level + " > '" +
                                        made.string() + "' && '" + build + "' --seed 1 '" +
                                        made.string() + "' | '" + build + "' --reveal > '" +
                                        back.string() + "'";
            if (std::system(command.c_str()) != 0) {
                std::printf("  %-20s level %s: failed\n", shown.c_str(), level);
                ok = false;
                continue;
            }
            PrintCellsBack(shown, level, made, back);
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) return 2;
    const fs::path dir = options.keep ? options.dir
                                      : fs::temp_directory_path() /
                                            ("tiefbild-map-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);

    const std::string map = TIEFBILD_MAP_EXE;
    const std::string build = TIEFBILD_BUILD_EXE;
    std::printf("Making the pictures in %s ...\n", dir.c_str());
    std::fflush(stdout);
    if (!MakePictures(dir, argv)) {
        std::fprintf(stderr, "could not make the pictures\n");
        return 1;
    }
    const bool picturesOk = TimePictures(map, dir, options.runs);
    const bool wordsOk = PrintWordsBack(map, build, dir);
    if (!options.keep) fs::remove_all(dir);
    return picturesOk && wordsOk ? 0 : 1;
}
