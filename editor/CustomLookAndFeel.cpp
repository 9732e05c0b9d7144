/*
 * Sets the palette colours for sliders, popup menus, text buttons and text editors, and makes the
 * embedded SemiBold face the default sans-serif typeface. Buttons get a flat rounded fill whose
 * tint follows focus, enabled state, hover and press.
 */
#include "CustomLookAndFeel.h"

#include "BinaryData.h"
#include "Palette.h"

CustomLookAndFeel::CustomLookAndFeel()
{
    setColour (juce::Slider::backgroundColourId, juce::Colour::fromFloatRGBA (0.0f, 0.0f, 0.0f, 0.7f));
    setColour (juce::Slider::trackColourId, Palette::trackGrey);
    setColour (juce::Slider::thumbColourId, Palette::accentOrange);

    // Any sans-serif font drawn through this look and feel uses this face instead of a system one.
    setDefaultSansSerifTypeface (juce::Typeface::createSystemTypefaceFor (BinaryData::OpenSansSemiBold_ttf,
                                                                          (size_t) BinaryData::OpenSansSemiBold_ttfSize));

    setColour (juce::PopupMenu::backgroundColourId, Palette::lightGrey);
    setColour (juce::PopupMenu::textColourId, Palette::darkGrey);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::midGrey);
    setColour (juce::TextButton::buttonColourId, Palette::accentOrange);
    setColour (juce::TextButton::textColourOffId, Palette::offWhite);
    setColour (juce::TextEditor::outlineColourId, Palette::accentOrange);
    setColour (juce::TextEditor::focusedOutlineColourId, Palette::accentOrange);
    setColour (juce::TextEditor::textColourId, Palette::darkGrey);
    setColour (juce::TextEditor::backgroundColourId, Palette::offWhite);
}

CustomLookAndFeel::~CustomLookAndFeel() = default;

void CustomLookAndFeel::drawButtonBackground (juce::Graphics& g,
                                              juce::Button& button,
                                              const juce::Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted,
                                              bool shouldDrawButtonAsDown)
{
    // Shrinking by half a pixel keeps the rounded fill inside the button's bounds.
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f, 0.5f);

    // hasKeyboardFocus (true) also counts focus on a child. A focused button gets saturation times
    // 1.3, otherwise times 0.9, and a disabled one is drawn at half alpha.
    auto baseColour = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                                      .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    // Press wins over hover when both are set: it shifts the colour by 0.2, against 0.05 for
    // hover.
    if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
        baseColour = baseColour.contrasting (shouldDrawButtonAsDown ? 0.2f : 0.05f);

    g.setColour (baseColour);
    g.fillRoundedRectangle (bounds, 2.0f);
}
