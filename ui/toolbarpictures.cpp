#include "ui/toolbarpictures.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace tiefbild::ui {
namespace {

double Channel(double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// The sRGB curve of every 8-bit channel value, taken through QColor's own conversion to
// fractions, so that a look-up gives exactly what the curve gives for that channel.
const std::array<double, 256>& ChannelTable() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int v = 0; v < 256; ++v)
            t[static_cast<std::size_t>(v)] = Channel(QColor(v, 0, 0).redF());
        return t;
    }();
    return table;
}

double Luminance(QRgb rgb) {
    const std::array<double, 256>& channel = ChannelTable();
    return 0.2126 * channel[static_cast<std::size_t>(qRed(rgb))] +
           0.7152 * channel[static_cast<std::size_t>(qGreen(rgb))] +
           0.0722 * channel[static_cast<std::size_t>(qBlue(rgb))];
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    // Colours of 8 bits a channel (all the pictures' and nearly every palette's) come from the
    // table; finer ones through the curve.
    const QRgba64 fine = rgb.rgba64();
    if (fine.red() % 257 == 0 && fine.green() % 257 == 0 && fine.blue() % 257 == 0) {
        return Luminance(rgb.rgb());
    }
    return 0.2126 * Channel(rgb.redF()) + 0.7152 * Channel(rgb.greenF()) +
           0.0722 * Channel(rgb.blueF());
}

double Ratio(double la, double lb) { return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05); }

// The ground's channels, 8 bits each, as QColor gives them.
struct Ground {
    explicit Ground(const QColor& colour)
        : red(colour.red()),
          green(colour.green()),
          blue(colour.blue()),
          luminance(Luminance(colour)) {}
    int red, green, blue;
    double luminance;
};

QRgb Over(QRgb pixel, const Ground& ground) {
    if (qAlpha(pixel) == 255) return qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
    const double alpha = qAlpha(pixel) / 255.0;
    const auto mix = [alpha](int top, int below) {
        return static_cast<int>(std::lround(top * alpha + below * (1.0 - alpha)));
    };
    return qRgb(mix(qRed(pixel), ground.red), mix(qGreen(pixel), ground.green),
                mix(qBlue(pixel), ground.blue));
}

// The contrast of a pixel laid over the ground; the ground's luminance is worked out once.
double PixelContrast(QRgb pixel, const Ground& ground) {
    return Ratio(Luminance(Over(pixel, ground)), ground.luminance);
}

// Lighter or darker, hue and saturation kept, until the colour reaches `wanted` against the
// ground: darker on a ground light enough that black stands out more than white does.
QRgb MovedOffGround(QRgb pixel, const Ground& ground, double wanted) {
    QColor colour = QColor::fromRgb(pixel).toHsl();
    const bool darker = ground.luminance > 0.179;
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    colour.getHslF(&hue, &saturation, &lightness, &alpha);
    for (int step = 0; step < 100; ++step) {
        QColor moved = QColor::fromHslF(hue, saturation, lightness);
        moved.setAlpha(qAlpha(pixel));
        if (PixelContrast(moved.rgba(), ground) >= wanted) return moved.rgba();
        lightness = darker ? std::max(0.0f, lightness - 0.02f) : std::min(1.0f, lightness + 0.02f);
    }
    QColor end = darker ? QColor(Qt::black) : QColor(Qt::white);
    end.setAlpha(qAlpha(pixel));
    return end.rgba();
}

// The picture as the toolbar asks for it: drawn from the SVG at the very size wanted (so that no
// picture is scaled from another, crisp at any screen's scale) and fitted to its ground, only
// when a button is painted at that size and state, and kept for the next time. A pressed button
// (a command that is on, such as overwrite) shows the button colour behind its picture instead of
// the surface, so its picture is fitted to that. Other modes (a disabled button) are made from
// the fitted picture by the style, as for any icon.
class FittedIconEngine : public QIconEngine {
public:
    FittedIconEngine(QString path, const QColor& ground, const QColor& pressedGround)
        : m_path(std::move(path)), m_ground(ground), m_pressedGround(pressedGround) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const int side = std::min(size.width(), size.height());
        if (side <= 0) return {};
        const Key key{side, state == QIcon::On, mode};
        if (const auto known = m_pixmaps.find(key); known != m_pixmaps.end()) return known->second;
        QPixmap made;
        if (mode != QIcon::Normal) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            made = QApplication::style()->generatedIconPixmap(
                mode, pixmap(size, QIcon::Normal, state), &option);
        } else {
            const QImage& drawn = Drawn(side);
            made = drawn.isNull() ? QIcon(m_path).pixmap(side, side)  // no SVG reader
                                  : QPixmap::fromImage(FitToGround(
                                        drawn, state == QIcon::On ? m_pressedGround : m_ground));
        }
        m_pixmaps.emplace(key, made);
        return made;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio()
                                                         : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QIconEngine* clone() const override {
        return new FittedIconEngine(m_path, m_ground, m_pressedGround);
    }

    bool isNull() override { return false; }

private:
    struct Key {
        int side;
        bool on;
        QIcon::Mode mode;
        bool operator<(const Key& other) const {
            return std::tie(side, on, mode) < std::tie(other.side, other.on, other.mode);
        }
    };

    // The SVG drawn `side` pixels square, once for both states.
    const QImage& Drawn(int side) {
        auto found = m_drawn.find(side);
        if (found == m_drawn.end()) {
            // Named as SVG, so that the reader does not ask every image plugin what it is.
            QImageReader reader(m_path, "svg");
            reader.setScaledSize(QSize(side, side));
            found =
                m_drawn.emplace(side, reader.read().convertToFormat(QImage::Format_ARGB32)).first;
        }
        return found->second;
    }

    QString m_path;
    QColor m_ground, m_pressedGround;
    std::map<int, QImage> m_drawn;
    std::map<Key, QPixmap> m_pixmaps;
};

// The colour the toolbar shows between its buttons: a toolbar fills no background of its own,
// so it is that of the first widget below it that does (the main window's grey surface).
QColor GroundOf(const QWidget& toolbar) {
    for (const QWidget* w = &toolbar; w != nullptr; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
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
        button->setIcon(QIcon(new FittedIconEngine(path, ground, pressedGround)));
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

double ContrastRatio(const QColor& a, const QColor& b) { return Ratio(Luminance(a), Luminance(b)); }

double PictureContrast(const QImage& picture, const QColor& ground) {
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    const Ground behind(ground);
    std::vector<double> ink;
    ink.reserve(static_cast<std::size_t>(argb.width()) * static_cast<std::size_t>(argb.height()));
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) > 0) ink.push_back(PixelContrast(line[x], behind));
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
    const Ground behind(ground);
    // A picture has few colours, each moved once however many pixels show it.
    std::map<QRgb, QRgb> moved;
    for (int y = 0; y < fitted.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(fitted.scanLine(y));
        for (int x = 0; x < fitted.width(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            const auto [known, added] = moved.try_emplace(line[x], line[x]);
            if (added && PixelContrast(line[x], behind) < kFittedContrast) {
                known->second = MovedOffGround(line[x], behind, kFittedContrast);
            }
            line[x] = known->second;
        }
    }
    return fitted;
}

void ShowToolbarPictures(QToolBar& toolbar) {
    FitPictures(toolbar);
    toolbar.installEventFilter(new PaletteWatch(toolbar));
}

}  // namespace tiefbild::ui
