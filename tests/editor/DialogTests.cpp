/*
 * Tests the editor's modal overlay, About dialog and input dialog as the editor arranges them:
 * dialogs scaled by 1.5 and hosted on a 1530 by 1050 overlay. Geometry is checked through
 * getLocalArea, presses through clickAt (which returns the component hit), pixels through render,
 * and InputDialog::show through the callbacks it stores. Each test builds a fresh fixture, so
 * changes such as closeOnClick or outlineThickness end with the test. The three aliases only name
 * groups of tests.
 */
#include "WidgetTestHelpers.h"

#include "editor/AboutDialog.h"
#include "editor/InputDialog.h"
#include "editor/ModalOverlay.h"

#include "BinaryData.h"

using namespace widgettest;

namespace
{
// The editor's arrangement: an overlay over the whole canvas hosting dialogs drawn 1.5 times
// their size.
struct DialogFixture : GuiFixture
{
    // Members are destroyed in reverse order, so both dialogs go before the overlay that may still
    // hold one of them as content.
    ModalOverlay overlay;
    AboutDialog about;
    InputDialog input;

    DialogFixture()
    {
        // Only the About dialog is sized here; the input dialog keeps its own 450 by 200. The
        // overlay starts with About as content but hidden.
        about.setBounds (0, 0, 550, 180);
        about.setTransform (juce::AffineTransform::scale (1.5f));
        input.setTransform (juce::AffineTransform::scale (1.5f));
        overlay.setContent (&about);
        overlay.setBounds (0, 0, 1530, 1050);
    }

    void showDialog (juce::Component& dialog)
    {
        overlay.setContent (&dialog);
        overlay.setVisible (true);
    }

    // Maps a dialog's bounds into overlay coordinates, scale included: the 450 by 200 input dialog
    // becomes 675 by 300.
    juce::Rectangle<int> onOverlay (juce::Component& dialog)
    {
        return overlay.getLocalArea (&dialog, dialog.getLocalBounds());
    }
};

using ModalOverlayBehaviour = DialogFixture;
using AboutDialogBehaviour = DialogFixture;
using InputDialogBehaviour = DialogFixture;
} // namespace

TEST_F (ModalOverlayBehaviour, HostsTheDialogCentredAtItsScaledSize)
{
    EXPECT_TRUE (overlay.closeOnClick);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.content, &about);

    // 550 by 180 scaled by 1.5 gives 825 by 270, centred at half of 1530 by 1050, that is 765 by
    // 525.
    const auto area = overlay.getLocalArea (&about, about.getLocalBounds().toFloat());
    EXPECT_FLOAT_EQ (area.getWidth(), 825.0f);
    EXPECT_FLOAT_EQ (area.getHeight(), 270.0f);
    EXPECT_NEAR (area.getCentreX(), 765.0f, 1.0f);
    EXPECT_NEAR (area.getCentreY(), 525.0f, 1.0f);

    // Resizing keeps it centred.
    overlay.setSize (1000, 700);
    const auto resizedArea = overlay.getLocalArea (&about, about.getLocalBounds().toFloat());
    EXPECT_NEAR (resizedArea.getCentreX(), 500.0f, 1.0f);
    EXPECT_NEAR (resizedArea.getCentreY(), 350.0f, 1.0f);
}

TEST_F (ModalOverlayBehaviour, PressBesideTheDialogHidesItButAPressInsideDoesNot)
{
    showDialog (about);

    // Inside the About dialog, right of its divider: nothing there takes the press.
    EXPECT_EQ (clickAt (overlay, { 1000, 500 }), &about);
    EXPECT_TRUE (overlay.isVisible());
    // On the title.
    EXPECT_EQ (clickAt (overlay, { 500, 460 }), &about.titleLabel);
    EXPECT_TRUE (overlay.isVisible());

    // On the dimmed area.
    EXPECT_EQ (clickAt (overlay, { 100, 100 }), &overlay);
    EXPECT_FALSE (overlay.isVisible());
    // The dialog stays attached while hidden.
    EXPECT_EQ (overlay.content, &about);
    EXPECT_EQ (about.getParentComponent(), &overlay);

    showDialog (input);
    // The input dialog centred spans 427.5..1102.5 by 375..675, so 1500, 1000 lies beside it.
    EXPECT_EQ (clickAt (overlay, onOverlay (input).getCentre()), &input);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (clickAt (overlay, { 1500, 1000 }), &overlay);
    EXPECT_FALSE (overlay.isVisible());

    // With closeOnClick off a press beside stays open.
    overlay.closeOnClick = false;
    showDialog (about);
    clickAt (overlay, { 100, 100 });
    EXPECT_TRUE (overlay.isVisible());
}

TEST_F (ModalOverlayBehaviour, ShowingADialogReplacesTheOtherAndNeverDoublesIt)
{
    // Only one dialog is ever a child; the one shown before loses its parent.
    showDialog (input);
    EXPECT_EQ (overlay.getNumChildComponents(), 1);
    EXPECT_EQ (overlay.getChildComponent (0), &input);
    EXPECT_EQ (about.getParentComponent(), nullptr);
    EXPECT_NEAR ((float) onOverlay (input).getCentreX(), 765.0f, 1.0f);

    showDialog (about);
    EXPECT_EQ (overlay.getNumChildComponents(), 1);
    EXPECT_EQ (overlay.getChildComponent (0), &about);
    EXPECT_EQ (overlay.content, &about);
    EXPECT_EQ (input.getParentComponent(), nullptr);

    // Showing the dialog already shown neither adds it twice nor hides it.
    showDialog (about);
    EXPECT_EQ (overlay.getNumChildComponents(), 1);
    EXPECT_EQ (overlay.getChildComponent (0), &about);
    EXPECT_TRUE (about.isVisible());
}

TEST_F (ModalOverlayBehaviour, DimsEverythingOutsideTheDialog)
{
    // Painting brings the overlay in front of siblings added after it.
    juce::Component editor, laterSibling;
    editor.setSize (1530, 1050);
    editor.addChildComponent (overlay);
    editor.addAndMakeVisible (laterSibling);
    // Index 0 before painting and 1 after shows that render moved the overlay in front of the
    // later sibling.
    ASSERT_EQ (editor.getIndexOfChildComponent (&overlay), 0);

    showDialog (about);
    const auto image = render (overlay);
    EXPECT_EQ (editor.getIndexOfChildComponent (&overlay), 1);
    EXPECT_TRUE (overlay.isPaintingUnclipped());
    // Both far corners get black at alpha 178, that is 0.7 of 255.
    EXPECT_COLOUR_NEAR (image.getPixelAt (5, 5), juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) 178), 0);
    EXPECT_COLOUR_NEAR (image.getPixelAt (1520, 1040), juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) 178), 0);
    // The dialog's opaque panel covers the dim layer.
    EXPECT_COLOUR_NEAR (image.getPixelAt (1100, 620), juce::Colour ((juce::uint8) 26, 26, 26), 0);
}

TEST_F (AboutDialogBehaviour, LaysOutTitleAndLinkLeftOfTheDivider)
{
    EXPECT_EQ (about.titleLabel.getBounds(), juce::Rectangle<int> (10, 30, 255, 50));
    EXPECT_EQ (about.linkButton.getBounds(), juce::Rectangle<int> (30, 100, 215, 24));
    EXPECT_EQ (about.titleLabel.getText(), juce::String ("Quillmere 1.2.6\nDesigned by Velmont Works"));
    EXPECT_EQ (about.titleLabel.getFont().getHeight(), 24.0f);
    EXPECT_EQ (about.titleLabel.getFont().getTypefaceName(), juce::String ("Open Sans"));
    EXPECT_EQ (about.titleLabel.getFont().getTypefaceStyle(), juce::String ("Light"));
    EXPECT_EQ (about.titleLabel.findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ (about.titleLabel.getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (about.linkButton.getButtonText(), juce::String (QUILLMERE_COMPANY_URL));
    EXPECT_TRUE (about.linkButton.onClick != nullptr);

    const auto image = render (about);
    const juce::Colour panel ((juce::uint8) 26, (juce::uint8) 26, (juce::uint8) 26);
    EXPECT_COLOUR_NEAR (image.getPixelAt (400, 170), panel, 0);
    // The corner pixel is not fully opaque, so the panel does not fill its bounds right at the
    // corner.
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 255);
    // The divider: white at alpha 0.5 over the panel, two pixels wide at x = 274 and 275.
    const auto divider = panel.interpolatedWith (juce::Colours::white, 128.0f / 255.0f);
    // Samples at y = 12, 25 and on to 155 must show the divider on columns 274 and 275 only; at y
    // = 5 there is no divider, so it starts lower.
    for (int y = 12; y < 168; y += 13)
    {
        EXPECT_COLOUR_NEAR (image.getPixelAt (274, y), divider, 2) << y;
        EXPECT_COLOUR_NEAR (image.getPixelAt (275, y), divider, 2) << y;
        EXPECT_COLOUR_NEAR (image.getPixelAt (273, y), panel, 0) << y;
        EXPECT_COLOUR_NEAR (image.getPixelAt (276, y), panel, 0) << y;
    }
    EXPECT_COLOUR_NEAR (image.getPixelAt (274, 5), panel, 0);
}

TEST_F (AboutDialogBehaviour, LinkBrightensAndShowsTheHandWhileHovered)
{
    auto& link = about.linkButton;
    // For each pixel, measure keeps the highest alpha and the summed alpha. Any pixel above alpha
    // 100 with red or blue below 250 breaks allWhite, and only the first such pixel is reported.
    struct Ink { int maxAlpha = 0; double totalAlpha = 0; bool allWhite = true; };
    auto measure = [&]
    {
        const auto image = render (link);
        Ink ink;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                ink.maxAlpha = juce::jmax (ink.maxAlpha, (int) pixel.getAlpha());
                ink.totalAlpha += pixel.getAlpha();
                if (pixel.getAlpha() > 100 && (pixel.getRed() < 250 || pixel.getBlue() < 250))
                {
                    if (ink.allWhite)
                        ADD_FAILURE() << x << ", " << y << " " << describe (pixel);
                    ink.allWhite = false;
                }
            }
        return ink;
    };

    const auto plain = measure();
    EXPECT_TRUE (plain.allWhite);
    // Plain ink peaks between 151 and 178, the latter being 0.7 of 255.
    EXPECT_LE (plain.maxAlpha, 178);
    EXPECT_GT (plain.maxAlpha, 150);

    link.mouseEnter (mouseEventFor (link, { 5.0f, 5.0f }));
    EXPECT_TRUE (link.isHovered);
    EXPECT_TRUE (link.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    const auto hovered = measure();
    EXPECT_TRUE (hovered.allWhite);
    EXPECT_LE (hovered.maxAlpha, 230);
    // Hover scales all ink alike: total alpha rises by 230 / 178, about 1.292, within 0.01.
    EXPECT_NEAR (hovered.totalAlpha / plain.totalAlpha, 230.0 / 178.0, 0.01);

    link.mouseExit (mouseEventFor (link, { 500.0f, 5.0f }));
    EXPECT_FALSE (link.isHovered);
    EXPECT_TRUE (link.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::NormalCursor));
    // Leaving restores the very same ink.
    EXPECT_DOUBLE_EQ (measure().totalAlpha, plain.totalAlpha);
}

TEST_F (AboutDialogBehaviour, LinkTextIsCentredInItsBox)
{
    auto& link = about.linkButton;
    link.setButtonText ("abc");
    const auto image = render (link);
    // Bounding box of all pixels with any alpha; its centre must lie within 2 of 107.5, half of
    // the 215 wide box.
    int left = image.getWidth(), right = -1, top = image.getHeight(), bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    ASSERT_GE (right, left);
    EXPECT_NEAR ((left + right + 1) / 2.0, 107.5, 2.0);
    // The ink keeps a margin of at least one pixel inside the 24 pixel height.
    EXPECT_GT (top, 0);
    EXPECT_LT (bottom, 23);
}

TEST_F (InputDialogBehaviour, LaysOutFieldAndButtonRowAt450By200)
{
    EXPECT_EQ (input.getWidth(), 450);
    EXPECT_EQ (input.getHeight(), 200);
    input.show ("Save Preset", { "Save", "Cancel" }, [] (juce::String, int) {});

    EXPECT_EQ (input.title, juce::String ("Save Preset"));
    EXPECT_EQ (input.textEditor.getBounds(), juce::Rectangle<int> (25, 70, 400, 25));
    EXPECT_FALSE (input.textEditor.isMultiLine());
    EXPECT_EQ (input.textEditor.getFont().getHeight(), 16.0f);
    EXPECT_EQ (input.textEditor.getFont().getTypefaceName(), juce::String ("Open Sans"));
    EXPECT_EQ (input.textEditor.getFont().getTypefaceStyle(), juce::String ("Regular"));
    ASSERT_EQ (input.buttons.size(), 2u);
    // Two 100 wide buttons 15 apart make a 215 wide row: start (450 - 215) / 2 = 117.5, which
    // becomes 117, then 117 + 115 = 232.
    EXPECT_EQ (input.buttons[0]->getBounds(), juce::Rectangle<int> (117, 160, 100, 25));
    EXPECT_EQ (input.buttons[1]->getBounds(), juce::Rectangle<int> (232, 160, 100, 25));
    EXPECT_EQ (input.buttons[0]->getButtonText(), juce::String ("Save"));
    EXPECT_EQ (input.buttons[1]->getButtonText(), juce::String ("Cancel"));

    // Other row lengths stay centred: start = (450 - row width) / 2, step 115.
    struct Case { std::vector<juce::String> labels; std::vector<int> xs; };
    // One button: (450 - 100) / 2 = 175. Three make a row 330 wide starting at 60. No labels give
    // no buttons, leaving the text editor as the only child.
    const Case cases[] = { { { "OK" }, { 175 } }, { { "A", "B", "C" }, { 60, 175, 290 } }, { {}, {} } };
    for (const auto& tc : cases)
    {
        input.show ("T", tc.labels, {});
        ASSERT_EQ (input.buttons.size(), tc.xs.size());
        for (size_t i = 0; i < tc.xs.size(); ++i)
            EXPECT_EQ (input.buttons[i]->getBounds(), juce::Rectangle<int> (tc.xs[i], 160, 100, 25));
        EXPECT_EQ (input.getNumChildComponents(), (int) tc.labels.size() + 1);
        EXPECT_EQ (input.textEditor.getBounds(), juce::Rectangle<int> (25, 70, 400, 25));
    }
}

TEST_F (InputDialogBehaviour, EveryShowingStartsWithAnEmptyFieldAndOneButtonRow)
{
    // Text left in the field after each showing must be gone at the next.
    for (int showing = 0; showing < 3; ++showing)
    {
        input.show ("Save Preset", { "Save", "Cancel" }, [] (juce::String, int) {});
        EXPECT_TRUE (input.textEditor.isEmpty()) << "showing " << showing;
        EXPECT_EQ (input.getNumChildComponents(), 3);
        ASSERT_EQ (input.buttons.size(), 2u);
        EXPECT_EQ (input.buttons[0]->getButtonText(), juce::String ("Save"));
        EXPECT_EQ (input.buttons[0]->getParentComponent(), &input);
        input.textEditor.setText ("left over " + juce::String (showing));
    }
}

TEST_F (InputDialogBehaviour, ButtonsReportTheTypedTextExactlyWithTheirIndex)
{
    std::vector<std::pair<juce::String, int>> reports;
    input.show ("Save Preset", { "Save", "Cancel" }, [&] (juce::String text, int index) { reports.emplace_back (text, index); });
    showDialog (input);

    // The typed text is reported unchanged: surrounding spaces and a tab are kept, empty stays
    // empty, and non-ASCII text built from UTF-8 bytes comes back equal.
    input.textEditor.setText ("  Deep Kick 02\t ");
    click (*input.buttons[0]);
    input.textEditor.setText ("");
    click (*input.buttons[1]);
    input.textEditor.setText (juce::String::fromUTF8 ("Caf\xc3\xa9 / Snare"));
    click (*input.buttons[1]);

    ASSERT_EQ (reports.size(), 3u);
    EXPECT_EQ (reports[0].first, juce::String ("  Deep Kick 02\t "));
    EXPECT_EQ (reports[0].second, 0);
    EXPECT_EQ (reports[1].first, juce::String());
    EXPECT_EQ (reports[1].second, 1);
    EXPECT_EQ (reports[2].first, juce::String::fromUTF8 ("Caf\xc3\xa9 / Snare"));
    EXPECT_EQ (reports[2].second, 1);

    // The dialog does not close itself.
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (input.isVisible());
}

TEST_F (InputDialogBehaviour, NewShowingReplacesTheCallback)
{
    int first = 0, second = 0;
    input.show ("One", { "Save" }, [&] (juce::String, int) { ++first; });
    // The second show's callback replaces the first, so only second counts the press.
    input.show ("Two", { "Save" }, [&] (juce::String, int) { ++second; });
    click (*input.buttons[0]);
    EXPECT_EQ (first, 0);
    EXPECT_EQ (second, 1);

    // A callback may show the dialog again, which deletes the pressed button mid-click.
    juce::String seen;
    // Re-showing from within the callback deletes the pressed button; the click must still finish
    // and leave the new showing's two buttons and title.
    input.show ("Three", { "Again" }, [&] (juce::String text, int)
    {
        seen = text;
        input.show ("Four", { "X", "Y" }, {});
    });
    input.textEditor.setText ("kept");
    click (*input.buttons[0]);
    EXPECT_EQ (seen, juce::String ("kept"));
    EXPECT_EQ (input.buttons.size(), 2u);
    EXPECT_EQ (input.title, juce::String ("Four"));
}

TEST_F (InputDialogBehaviour, PanelIsDarkWithAnOrangeOutline)
{
    const auto image = render (input);
    const juce::Colour fill ((juce::uint8) 37, (juce::uint8) 35, (juce::uint8) 34);
    const juce::Colour orange ((juce::uint8) 208, (juce::uint8) 90, (juce::uint8) 39);
    EXPECT_COLOUR_NEAR (image.getPixelAt (225, 100), fill, 0);
    // The outline shows on all four edges, within 2 on the right-hand column. The transparent
    // corner shows the outline is not drawn square there.
    EXPECT_COLOUR_NEAR (image.getPixelAt (225, 0), orange, 0);
    EXPECT_COLOUR_NEAR (image.getPixelAt (225, 199), orange, 0);
    EXPECT_COLOUR_NEAR (image.getPixelAt (0, 100), orange, 0);
    EXPECT_COLOUR_NEAR (image.getPixelAt (449, 100), orange, 2);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);

    // Without an outline the fill is not inset and no orange shows.
    input.outlineThickness = 0.0;
    const auto bare = render (input);
    EXPECT_COLOUR_NEAR (bare.getPixelAt (225, 0), fill, 0);
    EXPECT_COLOUR_NEAR (bare.getPixelAt (0, 100), fill, 0);
}

// The dialogs' texts against a reference drawn with the fonts, colours and boxes they promise.
TEST_F (InputDialogBehaviour, TitleAndLinkUseTheLightFaceInTheirColours)
{
    // The reference font is built from the embedded Light face at height 24.
    const auto light = juce::Font (juce::Typeface::createSystemTypefaceFor (BinaryData::OpenSansLight_ttf,
                                                                             BinaryData::OpenSansLight_ttfSize))
                           .withHeight (24.0f);
    // Requires exact ARGB equality and reports the first differing pixel with both colours.
    const auto sameImage = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                    return ::testing::AssertionFailure() << "differs at " << x << ", " << y << ": "
                                                         << describe (a.getPixelAt (x, y)) << " vs "
                                                         << describe (b.getPixelAt (x, y));
        return ::testing::AssertionSuccess();
    };

    // A title long enough to wrap onto a second line, top-centred in (10, 10, w - 20, 50).
    input.show ("Save the current sound as a new preset in this category", { "Save" }, {});
    const auto drawn = renderWith (450, 200, [&] (juce::Graphics& g) { input.paint (g); });
    const auto expected = renderWith (450, 200, [&] (juce::Graphics& g)
    {
        // The base panel alone, then the title in orange at 0.7 wrapped over at most three lines,
        // forms the expected image.
        input.RoundedPanel::paint (g);
        g.setColour (juce::Colour ((juce::uint8) 208, (juce::uint8) 90, (juce::uint8) 39).withAlpha (0.7f));
        g.setFont (light);
        g.drawFittedText (input.title, 10, 10, 430, 50, juce::Justification::centredTop, 3, 0.0f);
    });
    EXPECT_TRUE (sameImage (drawn, expected));

    // The link: white at 0.7, centred in its box, shortened with an ellipsis when too long.
    auto& link = about.linkButton;
    for (auto text : { juce::String ("example.com"), juce::String ("https://www.a-very-long-address-for-the-maker.example/about") })
    {
        SCOPED_TRACE (text);
        link.setButtonText (text);
        // Both flags are passed as true, yet white at 0.7 is expected: the brightness follows
        // hovering, as in the hover test above. drawText's last argument shortens the long text
        // with an ellipsis.
        const auto linkDrawn = renderWith (215, 24, [&] (juce::Graphics& g) { link.paintButton (g, true, true); });
        const auto linkExpected = renderWith (215, 24, [&] (juce::Graphics& g)
        {
            g.setFont (light);
            g.setColour (juce::Colours::white.withAlpha (0.7f));
            g.drawText (text, 0, 0, 215, 24, juce::Justification::centred, true);
        });
        EXPECT_TRUE (sameImage (linkDrawn, linkExpected));
    }
}
