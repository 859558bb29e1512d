// The toolbar's pictures and the About box's links on a light and on a dark desktop: every
// picture, as the toolbar draws it, stands out from the toolbar's ground, and the links take the
// palette's link colour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "tests/ui/mainwindow_fixture.h"
#include "ui/aboutbox.h"
#include "ui/toolbarpictures.h"

namespace tiefbild::test {
namespace {

// WCAG 2's contrast, written out here again so that a fault in the program's own does not hide.
double Relative(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(QRgb p) {
    return 0.2126 * Relative(qRed(p) / 255.0) + 0.7152 * Relative(qGreen(p) / 255.0) +
           0.0722 * Relative(qBlue(p) / 255.0);
}
double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark desktop: the colours of qt6ct's "darker" scheme, as Fusion takes them.
QPalette DarkPalette() {
    const struct {
        QPalette::ColorRole role;
        QRgb colour;
    } scheme[] = {
        {QPalette::WindowText, 0xffffff}, {QPalette::Button, 0x424245},
        {QPalette::Light, 0x979797},      {QPalette::Midlight, 0x5e5c5b},
        {QPalette::Dark, 0x302f2e},       {QPalette::Mid, 0x4a4947},
        {QPalette::Text, 0xffffff},       {QPalette::BrightText, 0xffffff},
        {QPalette::ButtonText, 0xffffff}, {QPalette::Base, 0x3d3d3d},
        {QPalette::Window, 0x222020},     {QPalette::Shadow, 0xe7e4e0},
        {QPalette::Highlight, 0x12608a},  {QPalette::HighlightedText, 0xf9f9f9},
        {QPalette::Link, 0x0986d3},       {QPalette::LinkVisited, 0xa70b06},
        {QPalette::AlternateBase, 0x5c5b5a},
    };
    QPalette p;
    for (const auto& [role, colour] : scheme) p.setColor(role, QColor(colour));
    return p;
}

struct PaletteCase {
    const char* name;
    QPalette palette;
};

std::vector<PaletteCase> Palettes() {
    return {{"light", QApplication::style()->standardPalette()}, {"dark", DarkPalette()}};
}

// The colour most of an image shows.
QRgb Commonest(const QImage& image) {
    std::map<QRgb, int> count;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++count[image.pixel(x, y)];
    return std::max_element(count.begin(), count.end(), [](auto& a, auto& b) {
               return a.second < b.second;
           })->first;
}

// The contrast at least a quarter of the picture's ink reaches: ink is every pixel of the
// picture's square that is not the button's ground.
double InkContrast(const QImage& square, QRgb ground) {
    std::vector<double> ink;
    for (int y = 0; y < square.height(); ++y)
        for (int x = 0; x < square.width(); ++x)
            if (square.pixel(x, y) != ground) ink.push_back(Contrast(square.pixel(x, y), ground));
    if (ink.empty()) return 1.0;
    std::sort(ink.begin(), ink.end(), std::greater<>());
    return ink[(ink.size() - 1) / 4];
}

// The desktop's palette is there before the program starts, as it is on a desktop.
class PaletteTest : public MainWindowTest {
protected:
    void SetUp() override {
        m_saved = QApplication::palette();
        SetLanguageSetting("100");
    }
    void TearDown() override {
        window.reset();
        QApplication::setPalette(m_saved);
    }
    void StartOn(const QPalette& palette) {
        QApplication::setPalette(palette);
        Start({});
    }

private:
    QPalette m_saved;
};

// Measures every toolbar picture as the toolbar shows it, each button looked at as it is when its
// command can run.
void ExpectPicturesStandOut(ui::MainWindow& window) {
    auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("Toolbar"));
    ASSERT_NE(toolbar, nullptr);
    int measured = 0;
    for (QToolButton* button : toolbar->findChildren<QToolButton*>()) {
        if (!button->isVisible()) continue;
        button->setEnabled(true);
        const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb ground = Commonest(shot);
        const QSize icon = button->iconSize() * shot.devicePixelRatio();
        const QRect square(
            QPoint((shot.width() - icon.width()) / 2, (shot.height() - icon.height()) / 2), icon);
        const double contrast = InkContrast(shot.copy(square), ground);
        EXPECT_GE(contrast, 3.0) << button->objectName().toStdString() << " on "
                                 << QColor(ground).name().toStdString();
        ++measured;
    }
    EXPECT_EQ(measured, 19);
}

TEST_F(PaletteTest, EveryToolbarPictureStandsOutOnLightAndDarkDesktops) {
    for (const PaletteCase& c : Palettes()) {
        SCOPED_TRACE(c.name);
        StartOn(c.palette);
        ExpectPicturesStandOut(*window);
    }
    // A desktop switched to dark while the program runs: the pictures follow the palette, and
    // stand out from what the toolbar then shows.
    SCOPED_TRACE("light, then dark");
    StartOn(Palettes()[0].palette);
    QApplication::setPalette(DarkPalette());
    QApplication::processEvents();
    ExpectPicturesStandOut(*window);
}

TEST_F(PaletteTest, AboutLinksTakeThePalettesLinkColour) {
    for (const PaletteCase& c : Palettes()) {
        SCOPED_TRACE(c.name);
        StartOn(c.palette);
        std::map<std::string, QColor> shown;
        QColor ground;
        window->SetModalRunner([&](QDialog& d) {
            d.show();
            QApplication::processEvents();
            for (const char* name : {"email", "Homepage"}) {
                auto* link = d.findChild<QLabel*>(QString::fromUtf8(name));
                shown[name] = link->palette().color(link->foregroundRole());
                ground = link->palette().color(link->backgroundRole());
            }
            d.accept();
        });
        Choose(ui::Command::About);
        for (const auto& [name, colour] : shown) {
            EXPECT_EQ(colour, c.palette.color(QPalette::Link)) << name;
            // The scheme's own choice: 4.1:1 for "darker", against 1.9:1 for blue.
            EXPECT_GE(Contrast(colour.rgb(), ground.rgb()), 3.0) << name;
        }
    }
}

TEST(ToolbarPictures, PicturesThatStandOutAreLeftAloneOthersMovedOffTheGround) {
    // A "?" of the toolbar's dark grey, with a transparent corner and a half-transparent pixel.
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(qRgba(0x2e, 0x34, 0x36, 0xff));
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    picture.setPixel(1, 0, qRgba(0x2e, 0x34, 0x36, 0x80));
    const struct {
        QRgb ground;
        bool kept;
    } cases[] = {
        {qRgb(0xa0, 0xa0, 0xa0), true},   // light grey: 4.8:1 already
        {qRgb(0xff, 0xff, 0xff), true},
        {qRgb(0x2a, 0x2a, 0x2a), false},  // dark: 1.1:1
        {qRgb(0x50, 0x50, 0x50), false},
        {qRgb(0x2e, 0x34, 0x36), false},  // the very colour of the ink
    };
    for (const auto& c : cases) {
        const QImage fitted = ui::FitToGround(picture, QColor(c.ground));
        SCOPED_TRACE(QColor(c.ground).name().toStdString());
        EXPECT_EQ(fitted == picture.convertToFormat(QImage::Format_ARGB32), c.kept);
        EXPECT_GE(ui::PictureContrast(fitted, QColor(c.ground)), ui::kPictureContrast);
        EXPECT_GE(Contrast(fitted.pixel(2, 2), c.ground), ui::kFittedContrast);
        EXPECT_EQ(qAlpha(fitted.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(fitted.pixel(1, 0)), 0x80);
        // The hue stays: a grey-blue picture does not turn red.
        const QColor ink = QColor::fromRgb(fitted.pixel(2, 2));
        if (ink.hsvSaturation() > 10) {
            EXPECT_NEAR(ink.hsvHue(), QColor(0x2e, 0x34, 0x36).hsvHue(), 12);
        }
    }
}

}  // namespace
}  // namespace tiefbild::test
