/*
 * Checks WindowGeometry, which places the input box, the build button, the output box and two thin
 * bars from a window size in twips. Each test sets the window size, calls LayOut and reads the
 * rectangles back. ToggleZoom, driven by right clicks, gives the space below 480 to one box.
 * LayOut(true) leaves the rectangles as they were.
 */
#include "ui/layout.h"

#include <gtest/gtest.h>

using tiefbild::ui::Rect;
using tiefbild::ui::WindowGeometry;

TEST(Layout, GeometryFollowsTheWindowSize) {
    struct Case {
        double width, height;
        Rect input, button, output;
        double windowWidth, windowHeight;
    };
    // Past the design size, the extra height is split evenly between the input and output boxes:
    // at 9000 by 6000 the 495 extra twips give each 247.5. The input, narrower than the 8865 the
    // others get, is centred with 405 on each side.
    const Case cases[] = {
        // design size
        {8190, 5505, {0, 480, 8055, 1725}, {0, 2190, 8055, 600}, {0, 2790, 8055, 1965}, 8190, 5505},
        {9000,
         6000,
         {405, 480, 8055, 1972.5},
         {0, 2437.5, 8865, 600},
         {0, 3037.5, 8865, 2212.5},
         9000,
         6000},
        // too narrow and too low: snapped back
        {5000, 3000, {0, 480, 8055, 1695}, {0, 2160, 8055, 600}, {0, 2760, 8055, 1935}, 8190, 5445},
    };
    // In the third case, width snaps to 8190 and height to 5445, so the input height becomes 5445
    // / 2 - 1027.5 = 1695.
    for (const Case& c : cases) {
        WindowGeometry g;
        g.SetInputWidth(8055);
        g.SetWindowSize(c.width, c.height);
        g.LayOut();
        EXPECT_EQ(g.WindowWidth(), c.windowWidth);
        EXPECT_EQ(g.WindowHeight(), c.windowHeight);
        EXPECT_EQ(g.Input(), c.input);
        EXPECT_EQ(g.Button(), c.button);
        EXPECT_EQ(g.Output(), c.output);
        // The upper bar is 30 high at 435, so it ends at 465, just above the input's top at 480.
        EXPECT_EQ(g.LineAboveInput(), (Rect{c.input.left, 435, 8055, 30}));
        EXPECT_EQ(g.LineBelowOutput(), (Rect{0, c.output.Bottom() + 15, c.output.width, 30}));
    }
}

TEST(Layout, MinimisedWindowKeepsItsGeometry) {
    WindowGeometry g;
    g.SetWindowSize(9000, 6000);
    g.LayOut();
    const Rect before = g.Button();
    g.SetWindowSize(100, 100);
    // LayOut(true) ignores the 100 by 100 size, so the earlier rectangles stay.
    g.LayOut(true);
    EXPECT_EQ(g.Button(), before);
}

TEST(Layout, RightClickAboveInputZoomsAndUnzoomsIt) {
    WindowGeometry g;
    g.SetWindowSize(9000, 6000);
    g.LayOut();
    // 479 is one above the input's top of 480; the zoomed input then takes the window height less
    // 1230.
    g.ToggleZoom(true, 479);
    EXPECT_TRUE(g.InZoomed());
    EXPECT_EQ(g.Input().height, 6000 - 1230);
    EXPECT_TRUE(g.InputVisible());
    EXPECT_FALSE(g.ButtonVisible());
    EXPECT_FALSE(g.OutputVisible());
    // The zoom survives a resize.
    g.SetWindowSize(9000, 7000);
    g.LayOut();
    EXPECT_EQ(g.Input().height, 7000 - 1230);
    EXPECT_FALSE(g.OutputVisible());
    g.ToggleZoom(true, 100);
    EXPECT_FALSE(g.InZoomed());
    EXPECT_TRUE(g.InputVisible() && g.ButtonVisible() && g.OutputVisible());
    // Unzoomed, the input is again half the height less 1027.5: 3500 - 562.5 - 465 = 2472.5 at
    // 7000.
    EXPECT_EQ(g.Input().height, 7000 / 2 - 562.5 - 465);
}

TEST(Layout, ClicksThatDoNotZoom) {
    WindowGeometry g;
    g.SetWindowSize(9000, 6000);
    g.LayOut();
    const double outputBottom = g.Output().Bottom();
    g.ToggleZoom(false, 100);          // left button
    // The zones are strict: y 480 is on the input's top, and y exactly at the output's bottom is
    // still on the box.
    g.ToggleZoom(true, 480);           // top of the input box
    g.ToggleZoom(true, outputBottom);  // on the output box's bottom edge
    EXPECT_FALSE(g.InZoomed());
    EXPECT_FALSE(g.OutZoomed());
}

TEST(Layout, RightClickBelowOutputZoomsItOverTheInput) {
    WindowGeometry g;
    g.SetWindowSize(9000, 6000);
    g.LayOut();
    g.ToggleZoom(true, 100);  // input zoomed first
    const double y = g.Output().Bottom() + 10;
    // Zooming the output while the input is zoomed un-zooms the input first.
    g.ToggleZoom(true, y);
    EXPECT_FALSE(g.InZoomed());
    EXPECT_TRUE(g.OutZoomed());
    EXPECT_EQ(g.Output().top, 480);
    EXPECT_EQ(g.Output().height, 6000 - 1230);
    EXPECT_FALSE(g.InputVisible());
    EXPECT_FALSE(g.ButtonVisible());
    g.ToggleZoom(true, g.Output().Bottom() + 10);
    EXPECT_FALSE(g.OutZoomed());
    EXPECT_TRUE(g.InputVisible() && g.ButtonVisible() && g.OutputVisible());
    // Un-zoomed, the output starts 600 below the button's top: 3000 - 562.5 = 2437.5, plus 600
    // gives 3037.5, as in the 9000 by 6000 case.
    EXPECT_EQ(g.Output().top, 6000 / 2 - 562.5 + 600);
}
