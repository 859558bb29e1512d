#include "ui/toolbarpictures.h"

#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tiefbild::ui {
namespace {

// The toolbar draws its pictures 16 pixels square; these scales cover the usual screens, each
// drawn from the SVG so that no picture is scaled from another.
constexpr int kPictureSide = 16;
constexpr double kScales[] = {1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 4.0};

double Channel(double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Channel(rgb.redF()) + 0.7152 * Channel(rgb.greenF()) +
           0.0722 * Channel(rgb.blueF());
}

QColor Over(QRgb pixel, const QColor& ground) {
    const double alpha = qAlpha(pixel) / 255.0;
    const auto mix = [alpha](int top, int below) {
        return static_cast<int>(std::lround(top * alpha + below * (1.0 - alpha)));
    };
    return QColor(mix(qRed(pixel), ground.red()), mix(qGreen(pixel), ground.green()),
                  mix(qBlue(pixel), ground.blue()));
}

// Lighter or darker, hue and saturation kept, until the colour reaches `wanted` against the
// ground: darker on a ground light enough that black stands out more than white does.
QRgb MovedOffGround(QRgb pixel, const QColor& ground, double wanted) {
    QColor colour = QColor::fromRgb(pixel).toHsl();
    const bool darker = Luminance(ground) > 0.179;
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    colour.getHslF(&hue, &saturation, &lightness, &alpha);
    for (int step = 0; step < 100; ++step) {
        QColor moved = QColor::fromHslF(hue, saturation, lightness);
        moved.setAlpha(qAlpha(pixel));
        if (ContrastRatio(Over(moved.rgba(), ground), ground) >= wanted) return moved.rgba();
        lightness = darker ? std::max(0.0f, lightness - 0.02f) : std::min(1.0f, lightness + 0.02f);
    }
    QColor end = darker ? QColor(Qt::black) : QColor(Qt::white);
    end.setAlpha(qAlpha(pixel));
    return end.rgba();
}

QImage Drawn(const QString& path, double scale) {
    QImageReader reader(path);
    const int side = static_cast<int>(std::lround(kPictureSide * scale));
    reader.setScaledSize(QSize(side, side));
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// A pressed button (a command that is on, such as overwrite) shows the button colour behind its
// picture instead of the surface, so its picture is fitted to that.
QIcon FittedIcon(const QString& path, const QColor& ground, const QColor& pressedGround) {
    QIcon icon;
    for (const double scale : kScales) {
        const QImage picture = Drawn(path, scale);
        if (picture.isNull()) return QIcon(path);  // no SVG reader: the picture as drawn
        for (const auto& [state, behind] :
             {std::pair{QIcon::Off, ground}, std::pair{QIcon::On, pressedGround}}) {
            QPixmap pixmap = QPixmap::fromImage(FitToGround(picture, behind));
            pixmap.setDevicePixelRatio(scale);
            icon.addPixmap(pixmap, QIcon::Normal, state);
        }
    }
    return icon;
}

// The colour the toolbar shows between its buttons: a toolbar fills no background of its own,
// so it is that of the first widget below it that does (the main window's grey surface).
QColor GroundOf(const QWidget& toolbar) {
    for (const QWidget* w = &toolbar; w != nullptr; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow()) return w->palette().color(w->backgroundRole());
    }
    return toolbar.palette().color(QPalette::Window);
}

void FitPictures(QToolBar& toolbar) {
    const QColor ground = GroundOf(toolbar);
    // The buttons take the toolbar's palette; at a palette change they hear of it after it does.
    const QColor pressedGround = toolbar.palette().color(QPalette::Button);
    for (QToolButton* button : toolbar.findChildren<QToolButton*>()) {
        const QString path = QStringLiteral(":/toolbar/%1.svg").arg(button->objectName());
        if (button->objectName().isEmpty() || !QFile::exists(path)) continue;
        button->setIcon(FittedIcon(path, ground, pressedGround));
    }
}

// Fits the pictures again for a new palette: a desktop switched to dark while the program runs.
class PaletteWatch : public QObject {
public:
    explicit PaletteWatch(QToolBar& toolbar) : QObject(&toolbar), m_toolbar(toolbar) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_toolbar && event->type() == QEvent::PaletteChange) FitPictures(m_toolbar);
        return false;
    }

private:
    QToolBar& m_toolbar;
};

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double PictureContrast(const QImage& picture, const QColor& ground) {
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    std::vector<double> ink;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) > 0) ink.push_back(ContrastRatio(Over(line[x], ground), ground));
        }
    }
    if (ink.empty()) return 1.0;
    // The quarter that stands out most decides.
    const auto quarter = ink.begin() + static_cast<std::ptrdiff_t>((ink.size() - 1) / 4);
    std::nth_element(ink.begin(), quarter, ink.end(), std::greater<>());
    return *quarter;
}

QImage FitToGround(const QImage& picture, const QColor& ground) {
    QImage fitted = picture.convertToFormat(QImage::Format_ARGB32);
    if (PictureContrast(fitted, ground) >= kPictureContrast) return fitted;
    for (int y = 0; y < fitted.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(fitted.scanLine(y));
        for (int x = 0; x < fitted.width(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            if (ContrastRatio(Over(line[x], ground), ground) < kFittedContrast) {
                line[x] = MovedOffGround(line[x], ground, kFittedContrast);
            }
        }
    }
    return fitted;
}

void ShowToolbarPictures(QToolBar& toolbar) {
    FitPictures(toolbar);
    toolbar.installEventFilter(new PaletteWatch(toolbar));
}

}  // namespace tiefbild::ui
