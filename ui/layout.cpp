/*
 * WindowGeometry keeps the main window's size and the rectangles of the input box, the button row
 * and the output box, all in twips. LayOut() recomputes the rectangles from the window size.
 * ToggleZoom() lets one box fill the window, or restores the normal layout.
 */
#include "layout.h"

#include <cmath>

namespace tiefbild::ui {

WindowGeometry::WindowGeometry()
    : m_windowWidth(8070 + kNonClientWidth),
      m_windowHeight(4755 + kNonClientHeight),
      m_input{0, kInputTop, 8055, 1695},
      m_button{0, 2160, 8055, 600},
      m_output{0, 2760, 8055, 1935} {}

void WindowGeometry::LayOut(bool minimised) {
    if (minimised) return;
    // The window is kept at least 135 twips wider than the input box.
    if (m_input.width + 135 > m_windowWidth) m_windowWidth = m_input.width + 135;
    if (m_windowHeight < kMinWindowHeight) m_windowHeight = kMinWindowHeight;

    // The button row sits 562.5 twips above the middle; with a 6000-twip window its top is about
    // 2437.
    m_button.top = m_windowHeight / 2 - 562.5;
    m_button.width = m_windowWidth - 135;

    m_input.left = (m_windowWidth - m_input.width) / 2 - 67.5;
    // The input box ends 465 twips above the buttons, and the output box is 240 twips taller than
    // the input box.
    m_input.height = m_button.top - 465;

    m_output.top = m_button.top + 600;
    m_output.width = m_button.width;
    m_output.height = m_input.height + 240;

    if (m_inZoomed) m_input.height = m_windowHeight - 1230;
    if (m_outZoomed) {
        m_output.height = m_windowHeight - 1230;
        m_output.top = m_input.top;
    }
    // When neither box is zoomed, all three parts are visible again.
    if (m_inZoomed == m_outZoomed) {
        m_inputVisible = m_outputVisible = m_buttonVisible = true;
    }
}

void WindowGeometry::ToggleZoom(bool rightButton, double y) {
    // Only the right button toggles. A click above the input box zooms it, or unzooms it if it is
    // already zoomed; a click below the output box does the same for the output box. Either way
    // the other box's zoom is cleared.
    if (!rightButton) return;
    if (y < kInputTop) {
        m_outZoomed = false;
        if (m_inZoomed) {
            m_inZoomed = false;
            LayOut();
            return;
        }
        m_input.height = m_windowHeight - 1230;
        m_inputVisible = true;
        m_buttonVisible = false;
        m_outputVisible = false;
        m_inZoomed = true;
    }
    if (y > m_output.Bottom()) {
        m_inZoomed = false;
        if (m_outZoomed) {
            m_outZoomed = false;
            LayOut();
        } else {
            m_output.height = m_windowHeight - 1230;
            m_output.top = m_input.top;
            m_outputVisible = true;
            m_buttonVisible = false;
            m_inputVisible = false;
            m_outZoomed = true;
        }
    }
}

Rect WindowGeometry::LineAboveInput() const {
    // This strip is 30 twips tall and ends 15 twips above the input box.
    return {m_input.left, m_input.top - 45, m_input.width, 30};
}

Rect WindowGeometry::LineBelowOutput() const {
    return {m_output.left, m_output.Bottom() + 15, m_output.width, 30};
}

int TwipsToPixels(double twips, double dpi) {
    // There are 1440 twips to the inch, so at 96 dpi 15 twips come to 1 pixel; the result is
    // rounded to the nearest pixel.
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

double PixelsToTwips(int pixels, double dpi) { return pixels * 1440.0 / dpi; }

}  // namespace tiefbild::ui
