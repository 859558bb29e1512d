// A NUL, a lone CR and a lone LF in the depth-map box show as the signs that stand for them,
// drawn by a font the set-up installs, one column wide like every other character.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <cmath>
#include <string>

#include "ui/textbox.h"

namespace {

TEST(ControlPictures, NulLoneCrAndLoneLfHaveVisibleSignsOneColumnWide) {
    QFont font(QStringLiteral("Courier New"));  // as the main window sets it
    font.setPointSizeF(9.75);
    font.setBold(true);
    const double column = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
    for (const std::string& text : {std::string(1, '\0'), std::string("\r"), std::string("\n")}) {
        const QString shown = tiefbild::ui::TextBox::ToDisplay(text);
        ASSERT_EQ(shown.size(), 1);
        SCOPED_TRACE(QString::number(shown.at(0).unicode(), 16).toStdString());
        QTextLayout layout(shown, font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        ASSERT_EQ(runs.size(), 1);
        // Glyph 0 is a font's sign for a character it does not have: an empty box.
        ASSERT_EQ(runs[0].glyphIndexes().size(), 1);
        EXPECT_NE(runs[0].glyphIndexes()[0], 0u) << runs[0].rawFont().familyName().toStdString();
        EXPECT_TRUE(runs[0].rawFont().supportsCharacter(shown.at(0)));
        EXPECT_LT(std::abs(line.naturalTextWidth() - column), 0.5);
    }
}

}  // namespace
