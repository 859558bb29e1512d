// The toolbar's pictures, made to stand out from the toolbar whatever the desktop's colours.
// Each picture is our own SVG (:/toolbar/<key>.svg), drawn for the light grey ground of a light
// desktop. Where a picture would not stand out from its ground (a dark desktop, say), the colours
// in it that come too close to the ground are lightened or darkened, hue kept, until they do.
// Contrast is the ratio of relative luminances of WCAG 2: 1:1 for equal colours, 21:1 for black
// on white; a picture stands out when at least a quarter of its ink reaches kPictureContrast.
//   a #2e3436 "?" on the ground #b8b8b8 (the window's surface on a light desktop): 6.4:1,
//   drawn as it is
//   the same "?" on the ground #202020 of a dark desktop: 1.3:1, so drawn in a light grey-blue
//   instead, #2e3436 made lighter until it reaches kFittedContrast
#pragma once

#include <QColor>
#include <QImage>

class QToolBar;

namespace tiefbild::ui {

inline constexpr double kPictureContrast = 3.0;
inline constexpr double kFittedContrast = 4.5;

double ContrastRatio(const QColor& a, const QColor& b);

// The contrast to `ground` that at least a quarter of the picture's ink reaches; its ink is
// every pixel that is not wholly transparent, laid over the ground (the soft edges of a scaled
// picture count, as the eye sees them). 1 for a picture without ink.
double PictureContrast(const QImage& picture, const QColor& ground);

// The picture as it is when it stands out from `ground`; else with every colour that reaches
// less than kFittedContrast there moved away from the ground's lightness until it does (or
// reaches black or white). Transparency is kept.
QImage FitToGround(const QImage& picture, const QColor& ground);

// Gives every QToolButton of the toolbar the picture :/toolbar/<its object name>.svg, fitted
// to the ground the toolbar shows (that of the first widget below it that fills its own; for a
// pressed button, the palette's button colour), at the sizes the screens' scales ask for; again
// whenever the toolbar's palette changes.
void ShowToolbarPictures(QToolBar& toolbar);

}  // namespace tiefbild::ui
