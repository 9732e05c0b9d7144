/*
 * Tests check the custom look-and-feel and its palette. They cover the palette's exact colour
 * values, which colour ids the look-and-feel overrides and which keep their LookAndFeel_V4
 * defaults, its default typeface, and how it paints text-button backgrounds in each state. Button
 * tests paint a bare TextButton into a transparent image through ButtonUnderTest and sample single
 * pixels, comparing them with coloursNear. The focus test places the button in a HeadlessWindow,
 * whose HeadlessPeer reports window focus without a display, so keyboard focus can really move.
 */
#include "editor/CustomLookAndFeel.h"
#include "editor/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
// Formats the channels as "(r, g, b, a A)" so a failed comparison shows both colours in readable
// decimal.
std::string describe (juce::Colour c)
{
    return "(" + std::to_string (c.getRed()) + ", " + std::to_string (c.getGreen()) + ", " + std::to_string (c.getBlue())
         + ", a " + std::to_string (c.getAlpha()) + ")";
}

::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    // Each channel may differ by at most the tolerance, inclusive: with tolerance 1, red 200
    // matches 201 but not 202.
    const auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    if (close (actual.getRed(), expected.getRed()) && close (actual.getGreen(), expected.getGreen())
        && close (actual.getBlue(), expected.getBlue()) && close (actual.getAlpha(), expected.getAlpha()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << describe (actual) << ", expected " << describe (expected);
}

// Fixture shared by the look-and-feel tests; each test gets a freshly built CustomLookAndFeel.
class LookAndFeelTest : public ::testing::Test
{
protected:
    // Declared before lookAndFeel, so the GUI is initialised before the look-and-feel is built and
    // shut down only after it is destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    CustomLookAndFeel lookAndFeel;
};

// A desktop window that needs no display and always holds the keyboard focus, so that components
// inside it can take focus as they would in a real editor window.
class HeadlessPeer : public juce::ComponentPeer
{
public:
    HeadlessPeer (juce::Component& c, int windowStyle) : juce::ComponentPeer (c, windowStyle) {}

    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    // Stores whatever bounds the component sets; the coordinate conversions and contains below all
    // depend on this one rectangle.
    void setBounds (const juce::Rectangle<int>& b, bool) override { bounds = b; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    // Global and local points differ only by the window position; with the window at (0, 0) both
    // conversions return the point unchanged.
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    // The point is in window-local coordinates, so the bounds are moved to the origin before the
    // test.
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return true; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    // Always reporting focus lets grabKeyboardFocus succeed inside this window even though
    // grabFocus below does nothing.
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {}; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

private:
    juce::Rectangle<int> bounds;
};

struct HeadlessWindow : public juce::Component
{
    // Removing the window from the desktop deletes its peer while the component is still fully
    // alive.
    ~HeadlessWindow() override { removeFromDesktop(); }
    // Called by addToDesktop; every peer for this window is a HeadlessPeer.
    juce::ComponentPeer* createNewPeer (int windowStyle, void*) override { return new HeadlessPeer (*this, windowStyle); }
};

// A text button without text, rendered alone into a transparent image.
struct ButtonUnderTest
{
    explicit ButtonUnderTest (juce::LookAndFeel& lf)
    {
        button.setLookAndFeel (&lf);
        button.setBounds (0, 0, 60, 24);
    }
    // Detaches the look-and-feel so the button holds no reference to it once this helper is gone.
    ~ButtonUnderTest() { button.setLookAndFeel (nullptr); }

    juce::Image render()
    {
        // The final true clears the image to transparent, so any pixel the button leaves uncovered
        // reads with alpha 0; the edge and corner checks rely on this.
        juce::Image image (juce::Image::ARGB, 60, 24, true);
        juce::Graphics g (image);
        // The true argument ignores the component's own alpha, so translucency in the image comes
        // only from what the look-and-feel draws.
        button.paintEntireComponent (g, true);
        return image;
    }

    // (30, 12) is the middle of the 60 by 24 button, well clear of edges and rounded corners.
    juce::Colour centre() { return render().getPixelAt (30, 12); }

    juce::TextButton button;
};
} // namespace

// Compares each palette colour with an exact ARGB value, then checks the two translucent alphas as
// decimal bytes.
TEST (Palette, holdsTheEightColoursWithRoundedAlphaBytes)
{
    const std::pair<juce::Colour, juce::uint32> expected[] = {
        { Palette::offWhite, 0xfffcfcfc },  { Palette::steelBlue, 0xff3d739c },        { Palette::lightGrey, 0xfff0f0f0 },
        { Palette::midGrey, 0xffbebebe },   { Palette::darkGrey, 0xff282828 },         { Palette::translucentWhite, 0x87ffffff },
        { Palette::accentOrange, 0xffd05a27 }, { Palette::trackGrey, 0x758f94a3 },
    };
    for (const auto& [colour, argb] : expected)
        EXPECT_EQ (colour.getARGB(), argb) << std::hex << argb;

    EXPECT_EQ (Palette::translucentWhite.getAlpha(), 135);
    EXPECT_EQ (Palette::trackGrey.getAlpha(), 117);
}

// First checks the overridden ids against exact values, then checks six other ids against a stock
// LookAndFeel_V4 to show they were left alone.
TEST_F (LookAndFeelTest, setsTheTwelveColoursAndKeepsEveryOtherDefault)
{
    const std::pair<int, juce::uint32> expected[] = {
        { juce::Slider::backgroundColourId, 0xb2000000 }, // 0.7 * 255 = 178.5, rounded to even
        { juce::Slider::trackColourId, 0x758f94a3 },
        { juce::Slider::thumbColourId, 0xffd05a27 },
        { juce::PopupMenu::backgroundColourId, 0xfff0f0f0 },
        { juce::PopupMenu::textColourId, 0xff282828 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffbebebe },
        { juce::TextButton::buttonColourId, 0xffd05a27 },
        { juce::TextButton::textColourOffId, 0xfffcfcfc },
        { juce::TextEditor::outlineColourId, 0xffd05a27 },
        { juce::TextEditor::focusedOutlineColourId, 0xffd05a27 },
        { juce::TextEditor::textColourId, 0xff282828 },
        { juce::TextEditor::backgroundColourId, 0xfffcfcfc },
    };
    for (const auto& [id, argb] : expected)
        EXPECT_EQ (lookAndFeel.findColour (id).getARGB(), argb) << std::hex << "id 0x" << id;

    // A fresh default look-and-feel serves as the reference for colours that must not change.
    juce::LookAndFeel_V4 stock;
    for (int id : { (int) juce::Label::textColourId, (int) juce::TextButton::buttonOnColourId,
                    (int) juce::TextButton::textColourOnId, (int) juce::PopupMenu::highlightedTextColourId,
                    (int) juce::Slider::rotarySliderFillColourId, (int) juce::TextEditor::highlightColourId })
        EXPECT_EQ (lookAndFeel.findColour (id), stock.findColour (id)) << std::hex << "id 0x" << id;
    EXPECT_EQ (lookAndFeel.findColour (juce::Label::textColourId), juce::Colours::white);
}

TEST_F (LookAndFeelTest, defaultSansSerifIsTheEmbeddedSemiBold)
{
    // A plain 14-point font with no name asks for the default sans-serif, which must resolve to
    // the embedded typeface.
    const auto typeface = lookAndFeel.getTypefaceForFont (juce::Font (14.0f));
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Open Sans");
    EXPECT_EQ (typeface->getStyle(), "SemiBold");
}

TEST_F (LookAndFeelTest, buttonBackgroundFollowsStateAndEnablement)
{
    // The normal fill is the accent colour at 0.9 times its saturation; the other states are
    // derived from this base.
    const auto base = Palette::accentOrange.withMultipliedSaturation (0.9f);
    ButtonUnderTest b (lookAndFeel);

    const auto normal = b.render();
    EXPECT_TRUE (coloursNear (normal.getPixelAt (30, 12), base, 1));
    // Less saturated than the accent itself: only focus raises the saturation.
    EXPECT_LT (normal.getPixelAt (30, 12).getSaturation(), Palette::accentOrange.getSaturation());
    // No outline: the edge rows inside the half-pixel inset have the fill colour.
    EXPECT_TRUE (coloursNear (normal.getPixelAt (2, 12), base, 1));
    // These pixels lie inside the half-pixel inset, so they are fully covered and must equal the
    // fill.
    EXPECT_TRUE (coloursNear (normal.getPixelAt (30, 1), base, 1));
    // The rectangle is inset by half a pixel, so the outermost pixels are half covered...
    EXPECT_NEAR (normal.getPixelAt (0, 12).getAlpha(), 128, 3);
    // Half coverage gives an alpha of about 255 / 2, so 128 within 3.
    EXPECT_NEAR (normal.getPixelAt (59, 12).getAlpha(), 128, 3);
    EXPECT_NEAR (normal.getPixelAt (30, 0).getAlpha(), 128, 3);
    EXPECT_NEAR (normal.getPixelAt (30, 23).getAlpha(), 128, 3);
    // ...and every corner is rounded, connected edges or not.
    b.button.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    // Joining the left and right edges must not square off any corner.
    const auto connected = b.render();
    // A square corner would cover a quarter of the corner pixel; the 2-pixel rounding leaves it almost empty.
    for (auto corner : { juce::Point<int> { 0, 0 }, { 59, 0 }, { 0, 23 }, { 59, 23 } })
        EXPECT_LT (connected.getPixelAt (corner.x, corner.y).getAlpha(), 24) << corner.toString();
    // Resets the edges so the following state checks use the plain shape.
    b.button.setConnectedEdges (0);

    b.button.setState (juce::Button::buttonOver);
    // Hovering lightens or darkens the base by a contrast amount of 0.05.
    EXPECT_TRUE (coloursNear (b.centre(), base.contrasting (0.05f), 1));

    // Pressed implies hovered; the stronger contrast wins.
    b.button.setState (juce::Button::buttonDown);
    EXPECT_TRUE (coloursNear (b.centre(), base.contrasting (0.2f), 1));
    // A tolerance of 3 proves the pressed colour is clearly different from the hover colour, not
    // merely close to it.
    EXPECT_FALSE (coloursNear (b.centre(), base.contrasting (0.05f), 3));

    b.button.setState (juce::Button::buttonNormal);
    b.button.setEnabled (false);
    const auto disabled = b.centre();
    // A disabled button is drawn at about half opacity.
    EXPECT_NEAR (disabled.getAlpha(), 128, 1);
    // With alpha restored, the colour is still the base; the wider tolerance of 2 allows for
    // rounding when a half-transparent pixel is stored and read back.
    EXPECT_TRUE (coloursNear (disabled.withAlpha ((juce::uint8) 255), base, 2));
}

TEST_F (LookAndFeelTest, buttonBackgroundUsesTheButtonsOwnColour)
{
    ButtonUnderTest b (lookAndFeel);
    const auto own = juce::Colour::fromRGB (40, 120, 200);
    b.button.setColour (juce::TextButton::buttonColourId, own);
    // A colour set on the button itself replaces the accent but gets the same 0.9 saturation
    // factor.
    EXPECT_TRUE (coloursNear (b.centre(), own.withMultipliedSaturation (0.9f), 1));
}

TEST_F (LookAndFeelTest, keyboardFocusOnTheButtonOrItsChildSaturatesTheBackground)
{
    // The button must be inside a desktop window before it can show and take keyboard focus.
    HeadlessWindow window;
    window.setBounds (0, 0, 100, 50);
    ButtonUnderTest b (lookAndFeel);
    juce::Component child;
    child.setBounds (0, 0, 4, 4);
    b.button.addAndMakeVisible (child);
    window.addAndMakeVisible (b.button);
    window.setVisible (true);
    // addToDesktop calls createNewPeer, which gives the window its HeadlessPeer.
    window.addToDesktop (0);
    ASSERT_TRUE (b.button.isShowing());

    const auto unfocused = b.centre();
    // Focus paints the accent at 1.3 times its saturation, compared with 0.9 when unfocused.
    const auto focusedColour = Palette::accentOrange.withMultipliedSaturation (1.3f);

    b.button.setWantsKeyboardFocus (true);
    b.button.grabKeyboardFocus();
    ASSERT_TRUE (b.button.hasKeyboardFocus (false));
    EXPECT_TRUE (coloursNear (b.centre(), focusedColour, 1));
    EXPECT_GT (b.centre().getSaturation(), unfocused.getSaturation());

    // Focus inside a child of the button counts as the button's.
    child.setWantsKeyboardFocus (true);
    child.grabKeyboardFocus();
    ASSERT_TRUE (child.hasKeyboardFocus (false));
    // The button itself has lost focus to its child, so any focused colour below must come from
    // the child's focus.
    ASSERT_FALSE (b.button.hasKeyboardFocus (false));
    EXPECT_TRUE (coloursNear (b.centre(), focusedColour, 1));

    child.giveAwayKeyboardFocus();
    // Passing true also counts children, so false here means nothing inside the button holds
    // focus.
    ASSERT_FALSE (b.button.hasKeyboardFocus (true));
    EXPECT_TRUE (coloursNear (b.centre(), unfocused, 1));
}
