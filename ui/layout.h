// The main window's geometry rules, kept apart from any widget so that they can be checked as
// numbers. Everything is in twips (1/1440 inch): control rectangles in the client area, the
// window's own width and height as outer sizes (client area plus frame, caption and menu bar).
//
// Example: a window of 9000 x 6000 twips with an input box 8055 wide lays out the build button
// at top 2437.5, 8865 wide, and the input box at left 405, height 1957.5.
#pragma once

namespace tiefbild::ui {

struct Rect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double Bottom() const { return top + height; }
    bool operator==(const Rect&) const = default;
};

// What the window's frame, caption and menu bar add to the client area, in twips. The height is
// the design's own: its smallest window (5445) less its client area (4755). It leaves a strip
// of 60 twips below the output box, where a right click zooms that box and the lower framing
// bar is drawn.
inline constexpr double kNonClientWidth = 120;
inline constexpr double kNonClientHeight = 690;
inline constexpr double kMinWindowHeight = 5445;
inline constexpr double kInputTop = 480;

class WindowGeometry {
public:
    WindowGeometry();

    // The window's resize rule. May enlarge the window (see WindowWidth/WindowHeight).
    void LayOut(bool minimised = false);
    // A mouse release on the window's own surface; only the right button counts.
    void ToggleZoom(bool rightButton, double y);

    void SetWindowSize(double width, double height) {
        m_windowWidth = width;
        m_windowHeight = height;
    }
    void SetInputWidth(double width) { m_input.width = width; }

    double WindowWidth() const { return m_windowWidth; }
    double WindowHeight() const { return m_windowHeight; }
    const Rect& Input() const { return m_input; }
    const Rect& Button() const { return m_button; }
    const Rect& Output() const { return m_output; }
    bool InputVisible() const { return m_inputVisible; }
    bool ButtonVisible() const { return m_buttonVisible; }
    bool OutputVisible() const { return m_outputVisible; }
    bool InZoomed() const { return m_inZoomed; }
    bool OutZoomed() const { return m_outZoomed; }
    // The two thin figures that frame the boxes: above the input box, below the output box.
    Rect LineAboveInput() const;
    Rect LineBelowOutput() const;

private:
    double m_windowWidth;
    double m_windowHeight;
    Rect m_input;
    Rect m_button;
    Rect m_output;
    bool m_inputVisible = true;
    bool m_buttonVisible = true;
    bool m_outputVisible = true;
    bool m_inZoomed = false;
    bool m_outZoomed = false;
};

// Twips to pixels at a logical DPI, and back.
int TwipsToPixels(double twips, double dpi);
double PixelsToTwips(int pixels, double dpi);

}  // namespace tiefbild::ui
