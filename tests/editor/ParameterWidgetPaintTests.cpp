/*
 * Renders each editor control off-screen and checks its pixels against the geometry and colours it
 * should draw. The controls covered are the large and small rotary knobs, the fader, the
 * six-position mode dial and the bitmap switch. Each test builds a widget, sizes it, sets a value
 * with dontSendNotification, calls render, and then probes pixels by polar angle or by grid
 * position within a stated tolerance. Controls that draw pictures are given solid-colour or
 * single-dot images of the supplied pictures' sizes, so the position and scale where each one
 * lands can be measured. The last test calls mouseDown, mouseDrag and mouseUp directly to check
 * the drag rules that all four sliders share.
 */
#include "WidgetTestHelpers.h"

#include "editor/ModeDial.h"
#include "editor/RotaryKnobSmall.h"
#include "editor/RotaryKnobVw.h"
#include "editor/SliderQuillmere.h"
#include "editor/ToggleBitmapSwitch.h"

#include <cmath>

using namespace widgettest;

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

// Reference colours the widgets are expected to paint. Hovered parts are checked against
// brighter() of these, with a separate amount for each part.
const juce::Colour orange ((juce::uint8) 208, (juce::uint8) 90, (juce::uint8) 39);
const juce::Colour ringGrey ((juce::uint8) 160, (juce::uint8) 157, (juce::uint8) 147);
// The fourth argument is alpha 117, so the track grey is translucent.
const juce::Colour trackGrey ((juce::uint8) 102, (juce::uint8) 102, (juce::uint8) 102, (juce::uint8) 117);
const juce::Colour faderDark ((juce::uint8) 16, (juce::uint8) 16, (juce::uint8) 16);

// Where the knob pointer points, clockwise from 12 o'clock: it starts at 9 o'clock and is
// turned by ((1.5 - 2k) p - (0.25 - k)) pi with k = 0.01.
double pointerDirection (double p)
{
    // For p = 0.5 this gives -0.5π + (0.74 - 0.24)π = 0, straight up. p = 0 gives -0.74π and p = 1
    // gives 0.74π, so the sweep is symmetric about 12 o'clock.
    return -0.5 * pi + ((1.5 - 0.02) * p - 0.24) * pi;
}

using ParameterWidgetPaint = GuiFixture;
} // namespace

TEST_F (ParameterWidgetPaint, LargeKnobArcsSplitAtTheValue)
{
    RotaryKnobVw knob;
    knob.setSize (68, 80);
    // The 68 × 80 knob draws in its top 68 × 68 square, centred at (34, 34). The value arcs run at
    // radius 31.5.
    const double c = 34.0, arcRadius = 31.5;

    for (double value : { 0.0, 0.25, 0.5, 0.75, 1.0 })
    {
        SCOPED_TRACE ("value " + std::to_string (value));
        knob.setValue (value, juce::dontSendNotification);
        const auto image = render (knob);
        // The arcs span 270°. Value 0 maps to -0.75π (7:30) and 1 maps to 0.75π (4:30), so 0.25
        // gives -0.375π.
        const double valueAngle = (1.5 * value - 0.75) * pi;

        // Walk the sweep from 7:30 to 4:30, keeping clear of the point where the arcs meet.
        for (double angle = -0.72 * pi; angle <= 0.72 * pi; angle += 0.02 * pi)
        {
            // Within 0.06 rad of the split the two colours blend, so neither colour is asserted
            // there.
            if (std::abs (angle - valueAngle) < 0.06)
                continue;
            const auto px = polarPixel (c, c, arcRadius, angle);
            // Angles before the value angle are filled orange and angles after it show the grey
            // track. At value 0 every sampled angle lies past -0.75π, so the whole walk expects
            // grey. At 1 the whole walk expects orange.
            const auto expected = angle < valueAngle ? orange : trackGrey;
            EXPECT_COLOUR_NEAR (image.getPixelAt (px.x, px.y), expected, 3) << " at angle/pi " << angle / pi;
        }

        // No arc in the gap at the bottom, and nothing below the top square.
        EXPECT_EQ (image.getPixelAt (34, 65).getAlpha(), 0);
        // ASSERT stops at the first stray pixel, so one fault does not produce hundreds of
        // failures.
        for (int y = 68; y < 80; ++y)
            for (int x = 0; x < 68; ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
    }
}

TEST_F (ParameterWidgetPaint, LargeKnobPointerFollowsItsRotationLaw)
{
    RotaryKnobVw knob;
    knob.setSize (68, 80);

    for (double value : { 0.0, 0.25, 0.5, 0.75, 1.0 })
    {
        SCOPED_TRACE ("value " + std::to_string (value));
        knob.setValue (value, juce::dontSendNotification);
        const auto image = render (knob);
        const double direction = pointerDirection (value);

        // Inside the ring (radius 21 to 24) the pointer reaches in to radius 12.5.
        for (double radius : { 14.0, 17.0, 19.0 })
        {
            // Radii 14 to 19 lie between the pointer's inner end and the ring, so only the pointer
            // can colour these pixels. The loose tolerance of 40 allows for antialiasing along
            // slanted strokes.
            const auto on = polarPixel (34.0, 34.0, radius, direction);
            EXPECT_COLOUR_NEAR (image.getPixelAt (on.x, on.y), ringGrey, 40);
            for (double off : { -0.6, 0.6 })
            {
                // ±0.6 rad is about 8.4 px to the side at radius 14 and 11.4 px at radius 19, well
                // clear of the stroke.
                const auto beside = polarPixel (34.0, 34.0, radius, direction + off);
                EXPECT_EQ (image.getPixelAt (beside.x, beside.y).getAlpha(), 0);
            }
        }
    }

    // At 0.5 the pointer is exactly vertical: both pixel columns under its 3-pixel stroke are solid.
    knob.setValue (0.5, juce::dontSendNotification);
    const auto image = render (knob);
    // Centred on x = 34, a 3-pixel stroke spans 32.5 to 35.5. Columns 33 and 34 are fully covered,
    // 32 and 35 only half, and 31 and 36 not at all.
    for (int y = 14; y <= 19; ++y)
    {
        EXPECT_COLOUR_NEAR (image.getPixelAt (33, y), ringGrey, 1);
        EXPECT_COLOUR_NEAR (image.getPixelAt (34, y), ringGrey, 1);
        EXPECT_EQ (image.getPixelAt (31, y).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (36, y).getAlpha(), 0);
    }
}

TEST_F (ParameterWidgetPaint, LargeKnobBrightensEveryPartWhileHovered)
{
    RotaryKnobVw knob;
    knob.setSize (68, 80);
    knob.setValue (0.5, juce::dontSendNotification);

    // The point (10, 10) lies inside the knob. The hook is called directly, without a real mouse.
    knob.mouseEnter (mouseEventFor (knob, { 10.0f, 10.0f }));
    ASSERT_TRUE (knob.hovered);
    const auto hovered = render (knob);

    // With the value at 0.5 the split sits at angle 0. So 0.5π (3 o'clock) is on the grey track,
    // -0.5π (9 o'clock) is on the orange arc, and radius 22.5 is mid-ring.
    const auto trackPx = polarPixel (34, 34, 31.5, 0.5 * pi);
    const auto arcPx = polarPixel (34, 34, 31.5, -0.5 * pi);
    const auto ringPx = polarPixel (34, 34, 22.5, 0.5 * pi);
    // Each part brightens by its own amount: the track by 0.1, the arc and ring by 0.3.
    EXPECT_COLOUR_NEAR (hovered.getPixelAt (trackPx.x, trackPx.y), trackGrey.brighter (0.1f), 3);
    EXPECT_COLOUR_NEAR (hovered.getPixelAt (arcPx.x, arcPx.y), orange.brighter (0.3f), 3);
    EXPECT_COLOUR_NEAR (hovered.getPixelAt (ringPx.x, ringPx.y), ringGrey.brighter (0.3f), 3);
    // (34, 16) lies on the upright pointer at value 0.5. The pointer brightens by the same amount
    // as the ring.
    EXPECT_COLOUR_NEAR (hovered.getPixelAt (34, 16), ringGrey.brighter (0.3f), 3);

    // x = 100 is outside the 68-wide knob. The exit must clear hovered and bring back every plain
    // colour.
    knob.mouseExit (mouseEventFor (knob, { 100.0f, 10.0f }));
    EXPECT_FALSE (knob.hovered);
    const auto plain = render (knob);
    EXPECT_COLOUR_NEAR (plain.getPixelAt (trackPx.x, trackPx.y), trackGrey, 3);
    EXPECT_COLOUR_NEAR (plain.getPixelAt (arcPx.x, arcPx.y), orange, 3);
    EXPECT_COLOUR_NEAR (plain.getPixelAt (34, 16), ringGrey, 3);
}

TEST_F (ParameterWidgetPaint, SmallKnobRingIsDrawnOverItsPointer)
{
    RotaryKnobSmall knob;
    knob.setSize (48, 48);

    for (bool hover : { false, true })
    {
        // hovered is set directly, so both states are drawn without any mouse events.
        knob.hovered = hover;
        // The small knob's pointer is orange, unlike the large knob's grey pointer.
        const auto pointerColour = hover ? orange.brighter (0.3f) : orange;
        const auto ringColour = hover ? ringGrey.brighter (0.3f) : ringGrey;

        for (double value : { 0.0, 0.5, 1.0 })
        {
            SCOPED_TRACE ("value " + std::to_string (value) + (hover ? " hovered" : ""));
            knob.setValue (value, juce::dontSendNotification);
            const auto image = render (knob);
            const double direction = pointerDirection (value);

            // The pointer runs from radius 23 (the ring's outer edge) in to 11.5; the ring
            // (radius 20 to 23) covers its outer end.
            const auto underRing = polarPixel (24.0, 24.0, 21.5, direction);
            // Radius 21.5 is mid-ring and on the pointer's line. Seeing only ring colour there
            // shows the ring is painted after the pointer.
            EXPECT_COLOUR_NEAR (image.getPixelAt (underRing.x, underRing.y), ringColour, 3);
            for (double radius : { 13.5, 16.0, 18.0 })
            {
                const auto on = polarPixel (24.0, 24.0, radius, direction);
                EXPECT_COLOUR_NEAR (image.getPixelAt (on.x, on.y), pointerColour, 60);
                // At radius 13.5, an offset of 0.7 rad is about 9.5 px to the side.
                const auto beside = polarPixel (24.0, 24.0, radius, direction + 0.7);
                EXPECT_EQ (image.getPixelAt (beside.x, beside.y).getAlpha(), 0);
            }
            // No arcs: the corners outside the ring stay empty.
            EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);
            // The other two corners, (2, 45) and (45, 45), are not checked.
            EXPECT_EQ (image.getPixelAt (45, 2).getAlpha(), 0);
        }
    }

    // Straight up at 0.5: solid pointer columns, ring over the top end.
    knob.hovered = false;
    knob.setValue (0.5, juce::dontSendNotification);
    const auto image = render (knob);
    // Column 23 is one of the columns under the upright stroke.
    for (int y = 5; y <= 10; ++y)
        EXPECT_COLOUR_NEAR (image.getPixelAt (23, y), orange, 1) << y;
    // From centre 24, the pixel centres at rows 2 and 3 are 21.5 and 20.5 px away, inside the
    // ring's band. They must show ring grey although the pointer continues beneath them.
    EXPECT_COLOUR_NEAR (image.getPixelAt (23, 2), ringGrey, 1);
    EXPECT_COLOUR_NEAR (image.getPixelAt (24, 3), ringGrey, 1);
}

TEST_F (ParameterWidgetPaint, FaderTrackIsDarkAboveAndOrangeBelowTheValue)
{
    SliderQuillmere fader;
    fader.setSize (80, 289);
    // Without the cap the whole track can be inspected.
    fader.thumbImage = juce::Image (juce::Image::ARGB, 160, 90, true);

    struct Case { double value; float boundary; };
    // The boundary falls linearly, as 261 - 241 × value. For example, 0.25 gives 261 - 60.25 =
    // 200.75.
    for (auto [value, boundary] : { Case { 0.0, 261.0f }, Case { 0.5, 140.5f }, Case { 1.0, 20.0f }, Case { 0.25, 200.75f } })
    {
        SCOPED_TRACE ("value " + std::to_string (value));
        fader.setValue (value, juce::dontSendNotification);
        const auto image = render (fader);

        for (int y = 0; y < 289; ++y)
        {
            const auto centre = image.getPixelAt (33, y);
            // The track occupies rows 20 to 260 only.
            if (y < 20 || y >= 261)
            {
                EXPECT_EQ (centre.getAlpha(), 0) << y;
            }
            else if (y < 22 || y > 258)
            {
                continue; // rounded ends
            }
            else if (y + 1 <= (int) std::floor (boundary))
            {
                EXPECT_COLOUR_NEAR (centre, faderDark, 1) << y;
            }
            else if (y >= (int) std::ceil (boundary))
            {
                EXPECT_COLOUR_NEAR (centre, orange, 1) << y;
            }
        }
        // Centred on x = 33, six pixels wide.
        EXPECT_EQ (image.getPixelAt (29, 150).getAlpha(), 0);
        // Columns 30 to 35 are opaque and 29 and 36 are empty, giving six pixels centred on 33.
        EXPECT_EQ (image.getPixelAt (30, 150).getAlpha(), 255);
        EXPECT_EQ (image.getPixelAt (35, 150).getAlpha(), 255);
        EXPECT_EQ (image.getPixelAt (36, 150).getAlpha(), 0);
    }

    // Rows 60 and 220 lie either side of the 140.5 boundary. Hover brightens the dark part by 0.05
    // and the orange part by 0.2.
    fader.hovered = true;
    fader.setValue (0.5, juce::dontSendNotification);
    const auto hovered = render (fader);
    EXPECT_COLOUR_NEAR (hovered.getPixelAt (33, 60), faderDark.brighter (0.05f), 1);
    EXPECT_COLOUR_NEAR (hovered.getPixelAt (33, 220), orange.brighter (0.2f), 1);
}

TEST_F (ParameterWidgetPaint, FaderCapTopRunsFrom12To238)
{
    SliderQuillmere fader;
    fader.setSize (80, 289);
    const auto capColour = juce::Colour ((juce::uint8) 0, (juce::uint8) 200, (juce::uint8) 255);
    // A solid stand-in for the picture shows exactly where it lands: 80 x 45 at half size.
    fader.thumbImage = solidImage (160, 90, capColour);

    struct Case { double value; int top; };
    // The cap top falls as 238 - 226 × value, so 0.5 gives 125. The 160 × 90 picture lands as 80 ×
    // 45, covering rows top to top + 44 across columns 0 to 79.
    for (auto [value, top] : { Case { 1.0, 12 }, Case { 0.0, 238 }, Case { 0.5, 125 } })
    {
        SCOPED_TRACE ("value " + std::to_string (value));
        fader.setValue (value, juce::dontSendNotification);
        const auto image = render (fader);
        EXPECT_EQ (image.getPixelAt (70, top - 1).getAlpha(), 0);
        EXPECT_COLOUR_NEAR (image.getPixelAt (70, top), capColour, 0);
        EXPECT_COLOUR_NEAR (image.getPixelAt (0, top), capColour, 0);
        // The bottom-right pixel is resampled, hence tolerance 2 rather than 0.
        EXPECT_COLOUR_NEAR (image.getPixelAt (79, top + 44), capColour, 2); // resampled edge
        EXPECT_EQ (image.getPixelAt (70, top + 45).getAlpha(), 0);
    }
}

TEST_F (ParameterWidgetPaint, FaderDrawsTheSuppliedCap)
{
    SliderQuillmere fader;
    // The constructor loads the cap picture at its full 160 × 90 size.
    ASSERT_TRUE (fader.thumbImage.isValid());
    EXPECT_EQ (fader.thumbImage.getWidth(), 160);
    EXPECT_EQ (fader.thumbImage.getHeight(), 90);
    EXPECT_EQ (fader.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (fader.getTextBoxPosition(), juce::Slider::NoTextBox);
}

TEST_F (ParameterWidgetPaint, ModeDialTurnsToSixFixedOrientations)
{
    ModeDial dial;
    dial.setSize (141, 141);
    // A drag of 200 pixels covers the full range, against 250 for the other sliders.
    EXPECT_EQ (dial.getMouseDragSensitivity(), 200);

    // Stand-ins: a solid shadow shows it stays unrotated, a dial with one white dot where the
    // real dial has its pointer (63 px out, 145 degrees counter-clockwise from 12 o'clock).
    const auto shadowColour = juce::Colour ((juce::uint8) 0, (juce::uint8) 0, (juce::uint8) 255);
    dial.shadowImage = solidImage (282, 282, shadowColour);
    // The dot image is sized like the real dial. Drawing it halved to 124 px puts the disc centre
    // 31.5 px from the dial centre.
    juce::Image dot (juce::Image::ARGB, 248, 248, true);
    {
        juce::Graphics g (dot);
        const double unrotated = -145.0 / 180.0 * pi;
        const float x = (float) (124.0 + 63.0 * std::sin (unrotated));
        const float y = (float) (124.0 - 63.0 * std::cos (unrotated));
        g.setColour (juce::Colours::white);
        g.fillEllipse (x - 16.0f, y - 16.0f, 32.0f, 32.0f);
    }
    dial.dialImage = dot;

    struct Case { double value; int mode; };
    // The boundaries are pinned near the sixths. 0.1666 is still mode 0 but 0.1667 is mode 1. 0.5
    // is still mode 2 but 0.51 is mode 3. 1.0 stays at mode 5, the last.
    const Case cases[] = { { 0.0, 0 }, { 0.1666, 0 }, { 0.1667, 1 }, { 0.34, 2 }, { 0.5, 2 },
                           { 0.51, 3 }, { 0.67, 4 }, { 0.84, 5 }, { 0.999, 5 }, { 1.0, 5 } };
    for (auto [value, mode] : cases)
    {
        SCOPED_TRACE ("value " + std::to_string (value));
        dial.setValue (value, juce::dontSendNotification);
        const auto image = render (dial);

        // Among the colours drawn, only the white disc has red above 200. The pixel centres at
        // +0.5 give its centroid.
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < 141; ++y)
            for (int x = 0; x < 141; ++x)
                if (image.getPixelAt (x, y).getRed() > 200)
                {
                    sx += x + 0.5;
                    sy += y + 0.5;
                    ++n;
                }
        // After halving, the disc has radius 8 and covers about 200 pixels. Requiring more than
        // 100 catches a missing or badly clipped disc.
        ASSERT_GT (n, 100.0);
        // 62 is the centre of the 124-pixel drawn dial.
        const double dx = sx / n - 62.0, dy = sy / n - 62.0;
        EXPECT_NEAR (std::sqrt (dx * dx + dy * dy), 31.5, 0.5);
        // atan2(dx, -dy) measures clockwise from 12 o'clock, because image y grows downward.
        const double angle = std::atan2 (dx, -dy);
        // Mode 0 turns the pointer 2.5 rad clockwise from its resting -145°, and each further mode
        // turns it back 0.6 rad. remainder wraps both angles into [-π, π], so the comparison holds
        // across the ±π seam.
        const double expected = std::remainder (-145.0 / 180.0 * pi + 2.5 - 0.6 * mode, 2.0 * pi);
        EXPECT_NEAR (std::remainder (angle - expected, 2.0 * pi), 0.0, 0.02) << "mode " << mode;

        // The 282-pixel shadow is halved to fill the whole 141-pixel square and is not rotated.
        EXPECT_COLOUR_NEAR (image.getPixelAt (0, 0), shadowColour, 0);
        EXPECT_COLOUR_NEAR (image.getPixelAt (140, 140), shadowColour, 2); // resampled edge
    }
}

TEST_F (ParameterWidgetPaint, ModeDialLoadsTheSuppliedPictures)
{
    ModeDial dial;
    // The constructor loads the dial picture at 248 px and the shadow at 282 px.
    EXPECT_EQ (dial.dialImage.getWidth(), 248);
    EXPECT_EQ (dial.shadowImage.getWidth(), 282);
    EXPECT_EQ (dial.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
}

TEST_F (ParameterWidgetPaint, SwitchPicksTheFrameOfItsState)
{
    const auto offColour = juce::Colour ((juce::uint8) 255, (juce::uint8) 0, (juce::uint8) 0);
    const auto onColour = juce::Colour ((juce::uint8) 0, (juce::uint8) 255, (juce::uint8) 0);
    // Builds a two-frame strip, with the off colour in the top half and the on colour in the
    // bottom half.
    auto strip = [&] (int w, int h)
    {
        auto image = solidImage (w, h, onColour);
        juce::Graphics g (image);
        g.setColour (offColour);
        g.fillRect (0, 0, w, h / 2);
        return image;
    };

    struct Case { bool vertical; bool on; int w; int h; int drawnW; int drawnH; };
    // Horizontal frames (168 × 100) are drawn at 84 × 50, exactly filling the bounds. Vertical
    // frames (88 × 122) are drawn at 44 × 61, one row taller than the 60-pixel bounds.
    const Case cases[] = { { false, false, 84, 50, 84, 50 }, { false, true, 84, 50, 84, 50 },
                           { true, false, 50, 60, 44, 61 }, { true, true, 50, 60, 44, 61 } };
    for (const auto& tc : cases)
    {
        SCOPED_TRACE (std::string (tc.vertical ? "vertical" : "horizontal") + (tc.on ? " on" : " off"));
        ToggleBitmapSwitch toggle;
        toggle.horizontalStrip = strip (168, 200);
        toggle.verticalStrip = strip (88, 244);
        toggle.isVertical = tc.vertical;
        toggle.setToggleState (tc.on, juce::dontSendNotification);

        // Render inside a larger parent so that anything drawn past the bounds would show.
        juce::Component parent;
        parent.setSize (120, 100);
        parent.addAndMakeVisible (toggle);
        toggle.setBounds (0, 0, tc.w, tc.h);
        const auto image = render (parent);

        const auto expected = tc.on ? onColour : offColour;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 120; ++x)
            {
                // jmin clips the expected area to the bounds, giving 44 × 60 for vertical frames.
                // The extra row must not appear in the parent.
                const bool inside = x < juce::jmin (tc.drawnW, tc.w) && y < juce::jmin (tc.drawnH, tc.h);
                const auto pixel = image.getPixelAt (x, y);
                if (inside)
                    ASSERT_TRUE (near (pixel, expected, 2)) << x << ", " << y << " " << describe (pixel);
                else
                    ASSERT_EQ (pixel.getAlpha(), 0) << x << ", " << y;
            }

        // Hover and press do not change the picture.
        const auto plain = renderWith (tc.w, tc.h, [&] (juce::Graphics& g) { toggle.paintButton (g, false, false); });
        const auto pressed = renderWith (tc.w, tc.h, [&] (juce::Graphics& g) { toggle.paintButton (g, true, true); });
        for (int y = 0; y < tc.h; ++y)
            for (int x = 0; x < tc.w; ++x)
                ASSERT_EQ (plain.getPixelAt (x, y).getARGB(), pressed.getPixelAt (x, y).getARGB());
    }
}

TEST_F (ParameterWidgetPaint, SwitchFollowsIsVerticalSetAfterConstruction)
{
    ToggleBitmapSwitch toggle;
    // The constructor loads the real strips, which have different widths. This lets the test tell
    // them apart before replacing them.
    ASSERT_EQ (toggle.horizontalStrip.getWidth(), 168);
    ASSERT_EQ (toggle.verticalStrip.getWidth(), 88);
    toggle.setSize (50, 60);
    toggle.horizontalStrip = solidImage (168, 200, juce::Colours::red);
    toggle.verticalStrip = solidImage (88, 244, juce::Colours::green);
    EXPECT_EQ (render (toggle).getPixelAt (10, 10), juce::Colours::red);
    // isVertical is read at paint time, so changing it after construction switches strips with no
    // other call.
    toggle.isVertical = true;
    EXPECT_EQ (render (toggle).getPixelAt (10, 10), juce::Colours::green);
}

TEST_F (ParameterWidgetPaint, ClickingASwitchTogglesIt)
{
    ToggleBitmapSwitch toggle;
    toggle.setSize (84, 50);
    toggle.setVisible (true);
    click (toggle);
    // Each click flips the state, starting from off.
    EXPECT_TRUE (toggle.getToggleState());
    click (toggle);
    EXPECT_FALSE (toggle.getToggleState());
}

TEST_F (ParameterWidgetPaint, SlidersChangeByVerticalDragAndNeverJumpToTheMouse)
{
    RotaryKnobVw large;
    RotaryKnobSmall small;
    SliderQuillmere fader;
    ModeDial dial;
    large.setSize (68, 80);
    small.setSize (48, 48);
    fader.setSize (80, 289);
    dial.setSize (141, 141);

    // pixelsForFullRange is the drag distance that should cover the whole 0 to 1 range.
    struct Case { const char* name; juce::Slider& slider; int pixelsForFullRange; };
    const Case cases[] = { { "large knob", large, 250 }, { "small knob", small, 250 },
                           { "fader", fader, 250 }, { "mode dial", dial, 200 } };
    for (const auto& tc : cases)
    {
        SCOPED_TRACE (tc.name);
        auto& s = tc.slider;
        juce::Component& target = s;
        EXPECT_EQ (s.getMinimum(), 0.0);
        EXPECT_EQ (s.getMaximum(), 1.0);
        EXPECT_EQ (s.getInterval(), 0.0);
        EXPECT_EQ (s.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (s.getMouseDragSensitivity(), tc.pixelsForFullRange);

        // A click far from where the value is drawn leaves the value alone.
        s.setValue (0.5, juce::dontSendNotification);
        // Two pixels above the bottom-left corner. A slider that jumps to the mouse would leave
        // 0.5 here, so an unchanged value shows that clicks never set the value.
        const auto corner = mouseEventFor (s, { 1.0f, (float) s.getHeight() - 2.0f });
        target.mouseDown (corner);
        target.mouseUp (corner);
        EXPECT_DOUBLE_EQ (s.getValue(), 0.5);

        // Upward drags increase, downward drags decrease, by distance / sensitivity; sideways
        // movement does nothing.
        struct Drag { float dx, dy; };
        for (auto [dx, dy] : { Drag { 0.0f, -40.0f }, Drag { 0.0f, 30.0f }, Drag { 60.0f, 0.0f }, Drag { -25.0f, -10.0f } })
        {
            // Every drag restarts from 0.5, so the results do not accumulate.
            s.setValue (0.5, juce::dontSendNotification);
            const juce::Point<float> start { 20.0f, 20.0f };
            target.mouseDown (mouseEventFor (s, start));
            target.mouseDrag (mouseEventFor (s, start + juce::Point<float> { dx, dy }));
            target.mouseUp (mouseEventFor (s, start + juce::Point<float> { dx, dy }));
            // For the knobs, dy = -40 gives 0.5 + 40/250 = 0.66, and (-25, -10) gives 0.54 with
            // its sideways part ignored. For the dial, dy = 30 gives 0.5 - 30/200 = 0.35.
            EXPECT_NEAR (s.getValue(), 0.5 - (double) dy / tc.pixelsForFullRange, 1e-9) << dx << ", " << dy;
        }
    }
}
