/*
 * Paint tests for three small editor components: the lamp, the arrow button and the corner handle.
 * Each test renders a component off-screen through the shared render helper into a transparent
 * ARGB image of the component's size. It then checks chosen pixels, or every pixel, against exact
 * colours or tight tolerances. The lamp tests check how a level maps to a red between two ends,
 * and that the corners show the backdrop image; the arrow tests check shape, mirroring, hover
 * alpha and where the colour comes from; the handle test checks a diagonal fill and its
 * antialiased edge. GuiFixture supplies the JUCE GUI setup that every test needs.
 */
#include "WidgetTestHelpers.h"

#include "editor/CornerHandleVw.h"
#include "editor/LightIndicator.h"
#include "editor/TriangleButton.h"

using namespace widgettest;

namespace
{
// Colour the lit disc must show at the top of the lamp's range, matched with zero tolerance.
const juce::Colour brightRed ((juce::uint8) 218, (juce::uint8) 47, (juce::uint8) 47);
// Colour at the bottom of the range: level 0 for a unipolar lamp, level -1 for a bipolar one.
const juce::Colour darkRed ((juce::uint8) 55, (juce::uint8) 8, (juce::uint8) 8);
// Colour expected on the ring around the disc, the same for every level.
const juce::Colour ringColour ((juce::uint8) 21, (juce::uint8) 21, (juce::uint8) 21);

using SmallComponentPaint = GuiFixture;
} // namespace

TEST_F (SmallComponentPaint, LampGlowsFromDarkToBrightRedAndClamps)
{
    // interpolatedWith moves the given fraction of the way from bright toward dark. At 0.5 that is
    // the midpoint, which a bipolar lamp shows at level 0, halfway along its -1 to 1 range.
    const auto middle = brightRed.interpolatedWith (darkRed, 0.5f);
    // Three quarters toward dark is a quarter of the way up from dark. A unipolar lamp shows this
    // at level 0.25, and a bipolar lamp at -0.5, since (-0.5 + 1) / 2 = 0.25.
    const auto quarter = brightRed.interpolatedWith (darkRed, 0.75f);

    struct Case { bool bipolar; float level; juce::Colour expected; };
    // Levels beyond the range (2.5, -0.7, 3, -4) must clamp to the nearest end colour instead of
    // extrapolating.
    const Case cases[] = {
        { false, 0.0f, darkRed },  { false, 1.0f, brightRed }, { false, 0.25f, quarter },
        { false, 2.5f, brightRed }, { false, -0.7f, darkRed },
        { true, -1.0f, darkRed },  { true, 0.0f, middle },     { true, 1.0f, brightRed },
        { true, -0.5f, quarter },  { true, 3.0f, brightRed },  { true, -4.0f, darkRed },
    };

    for (const auto& tc : cases)
    {
        SCOPED_TRACE (std::string (tc.bipolar ? "bipolar " : "") + "level " + std::to_string (tc.level));
        // A fresh lamp per case, so no level or mode carries over from the previous case.
        LightIndicator lamp;
        lamp.setSize (24, 24);
        lamp.isBipolar = tc.bipolar;
        lamp.setValue (tc.level);
        // The stored level keeps the raw value, 2.5 included, so clamping happens only where the
        // colour is chosen.
        EXPECT_EQ (lamp.level, tc.level);
        const auto image = render (lamp);

        // The lit disc is 14 pixels across inside a ring covering radii 7 to 11.
        for (auto [x, y] : { std::pair { 12, 12 }, { 7, 12 }, { 16, 12 }, { 12, 7 }, { 12, 16 } })
            EXPECT_COLOUR_NEAR (image.getPixelAt (x, y), tc.expected, 0) << x << ", " << y;
        // These points lie 9 pixels from the centre (12, 12), between radii 7 and 11, so they fall
        // on the ring.
        for (auto [x, y] : { std::pair { 12, 3 }, { 12, 20 }, { 3, 12 }, { 20, 12 } })
            EXPECT_COLOUR_NEAR (image.getPixelAt (x, y), ringColour, 0) << x << ", " << y;
    }
}

// Outside the ring, the painted pixels must equal the lamp's own backdrop image bit for bit, which
// requires the image to be drawn at 24 by 24 with no scaling.
TEST_F (SmallComponentPaint, LampCornersShowItsBackdropUnscaled)
{
    LightIndicator lamp;
    lamp.setSize (24, 24);
    ASSERT_TRUE (lamp.lampImage.isValid());
    ASSERT_EQ (lamp.lampImage.getWidth(), 24);
    // An opaque component must cover all of its pixels itself, and the backdrop is what fills the
    // corners.
    EXPECT_TRUE (lamp.isOpaque());
    EXPECT_TRUE (lamp.isPaintingUnclipped());

    const auto image = render (lamp);
    // (1, 2) lies about 14.9 pixels from the centre, beyond the ring's outer radius of 11, so it
    // also shows the backdrop.
    for (auto [x, y] : { std::pair { 0, 0 }, { 23, 0 }, { 0, 23 }, { 23, 23 }, { 1, 2 } })
        EXPECT_EQ (image.getPixelAt (x, y).getARGB(), lamp.lampImage.getPixelAt (x, y).getARGB()) << x << ", " << y;
}

TEST_F (SmallComponentPaint, ArrowsPointWithApexAtTheMiddleOfAnEdge)
{
    // Only the left arrow sets pointsLeft; the right arrow keeps its default and must come out as
    // the mirror image of the left one.
    TriangleButton left, right;
    left.pointsLeft = true;
    left.setSize (18, 20);
    right.setSize (18, 20);

    const auto leftImage = render (left);
    const auto rightImage = render (right);

    // White at alpha 0.5 (byte 128) inside; the left arrow's widest column is its right
    // edge, its apex the left edge at y = 10.
    const auto halfWhite = juce::Colours::white.withAlpha ((juce::uint8) 128);
    // Column 16 near the top and bottom rows lies inside the wide base of the left arrow, and (3,
    // 10) lies on the centre row near its tip.
    EXPECT_COLOUR_NEAR (leftImage.getPixelAt (16, 1), halfWhite, 3);
    EXPECT_COLOUR_NEAR (leftImage.getPixelAt (16, 18), halfWhite, 3);
    EXPECT_COLOUR_NEAR (leftImage.getPixelAt (3, 10), halfWhite, 3);
    EXPECT_EQ (leftImage.getPixelAt (3, 10).getAlpha(), 128);
    // These points lie outside the two slanted edges, so they stay fully transparent.
    EXPECT_EQ (leftImage.getPixelAt (1, 1).getAlpha(), 0);
    EXPECT_EQ (leftImage.getPixelAt (1, 18).getAlpha(), 0);
    EXPECT_EQ (leftImage.getPixelAt (3, 7).getAlpha(), 0);
    // In column 0, only rows 9 and 10 get antialiased coverage while rows 7 and 12 stay clear, so
    // the tip is narrow and centred between rows 9 and 10.
    EXPECT_GT (leftImage.getPixelAt (0, 9).getAlpha(), 0);
    EXPECT_GT (leftImage.getPixelAt (0, 10).getAlpha(), 0);
    EXPECT_EQ (leftImage.getPixelAt (0, 7).getAlpha(), 0);
    EXPECT_EQ (leftImage.getPixelAt (0, 12).getAlpha(), 0);

    // 19 - y reflects about the midline of the 20 rows, and 17 - x reflects across the 18 columns;
    // a difference of 2 in alpha allows for antialiasing rounding.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 18; ++x)
        {
            // Symmetric about y = 10, and the right arrow mirrors the left one.
            const int a = leftImage.getPixelAt (x, y).getAlpha();
            ASSERT_NEAR (a, leftImage.getPixelAt (x, 19 - y).getAlpha(), 2) << x << ", " << y;
            ASSERT_NEAR (rightImage.getPixelAt (17 - x, y).getAlpha(), a, 2) << x << ", " << y;
        }
}

TEST_F (SmallComponentPaint, ArrowsBrightenWhileHoveredOrPressed)
{
    TriangleButton arrow;
    arrow.setSize (18, 20);

    struct Case { juce::Button::ButtonState state; juce::uint8 alpha; };
    // Hover and press must give the same brighter alpha, 178, against 128 at rest.
    for (auto [state, alpha] : { Case { juce::Button::buttonNormal, 128 }, Case { juce::Button::buttonOver, 178 },
                                 Case { juce::Button::buttonDown, 178 } })
    {
        arrow.setState (state);
        const auto image = render (arrow);
        // On the default right-pointing arrow, (1, 10) lies in the wide base, which is the mirror
        // of column 16 on the left arrow, so it is inside in every state.
        EXPECT_EQ (image.getPixelAt (1, 10).getAlpha(), alpha) << "state " << (int) state;
        EXPECT_COLOUR_NEAR (image.getPixelAt (1, 10), juce::Colours::white.withAlpha (alpha), 3);
    }

    // The colour is the button's own text colour, not inherited from a parent.
    juce::Component parent;
    // If the arrow looked up its colour through the component hierarchy, the parent's red would
    // show; the expected pixel stays half-white.
    parent.setColour (juce::Label::textColourId, juce::Colours::red);
    parent.addAndMakeVisible (arrow);
    arrow.setState (juce::Button::buttonNormal);
    EXPECT_COLOUR_NEAR (render (arrow).getPixelAt (1, 10), juce::Colours::white.withAlpha ((juce::uint8) 128), 3);
}

TEST_F (SmallComponentPaint, CornerHandleFillsTheLowerRightHalfOfItsSquare)
{
    CornerHandleVw handle;
    // The constructor sets the size to 30 by 30 and the fill colour to white with alpha byte 0x40,
    // which is 64.
    EXPECT_EQ (handle.getWidth(), 30);
    EXPECT_EQ (handle.getHeight(), 30);
    EXPECT_EQ (handle.fillColour.getARGB(), 0x40ffffffu);

    for (bool highlighted : { false, true })
    {
        handle.highlighted = highlighted;
        const auto image = render (handle);
        // Setting highlighted raises the fill alpha from 64 to 96.
        const int alpha = highlighted ? 96 : 64;

        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                // x + y >= 30 is the lower-right triangle past the diagonal from (30, 0) to (0,
                // 30). Pixels with x + y <= 28 stay clear. Pixels on x + y = 29 straddle the edge
                // and get about half the alpha: 32 normally, 48 when highlighted.
                if (x + y >= 30)
                    ASSERT_TRUE (near (pixel, juce::Colours::white.withAlpha ((juce::uint8) alpha), 2)) << x << ", " << y << describe (pixel);
                else if (x + y <= 28)
                    ASSERT_EQ (pixel.getAlpha(), 0) << x << ", " << y;
                else
                    ASSERT_NEAR (pixel.getAlpha(), alpha / 2, 2) << x << ", " << y;
            }
    }
}
