/*
 * Draws the fader from its value alone. The track is split at a height derived from the value, and
 * the cap bitmap, loaded once from embedded data, is drawn at half its pixel size near that
 * height.
 */
#include "SliderQuillmere.h"

#include "BinaryData.h"

SliderQuillmere::SliderQuillmere()
{
    trackWidth = 6.0;
    thumbImage = juce::ImageFileFormat::loadFrom (BinaryData::Fader_png, BinaryData::Fader_pngSize);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Vertical drag like the knobs, so a click never jumps the value to the mouse.
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setRange (0.0, 1.0, 0.0);
}

SliderQuillmere::~SliderQuillmere() = default;

void SliderQuillmere::paint (juce::Graphics& g)
{
    const double tw = trackWidth;
    const double p = proportion();

    const float bottom = (float) getHeight() - 28.0f;
    const float span = bottom - 20.0f;
    // The value maps to y between 20 at the top (p = 1) and height - 28 at the bottom (p = 0): at
    // height 300 and p = 0.5, span is 252 and y is 146.
    const float y = (float) ((1.0 - p) * (double) span + 20.0);

    auto dark = juce::Colour ((juce::uint8) 16, (juce::uint8) 16, (juce::uint8) 16);
    auto accent = juce::Colour ((juce::uint8) 208, (juce::uint8) 90, (juce::uint8) 39);
    if (hovered)
    {
        accent = accent.brighter (0.2f);
        dark = dark.brighter (0.05f);
    }

    // The track is centred on the cap picture's centre line (x = 33), not on the component.
    const float trackX = 33.0f - 0.5f * (float) tw;

    if (y - 20.0f > 0.0f)
    {
        g.setColour (dark);
        g.fillRoundedRectangle (trackX, 20.0f, (float) tw, y - 20.0f, 3.0f);
    }

    if (bottom - y > 0.0f)
    {
        g.setColour (accent);
        g.fillRoundedRectangle (trackX, y, (float) tw, bottom - y, 3.0f);
    }

    // The cap is placed by its own scaling of y rather than at y itself: with y at 146 and span
    // 252, destY comes out as 131.
    const int destY = (int) (span * y / (span + 16.0f) + 10.0f - 16.0f);
    const int iw = thumbImage.getWidth();
    const int ih = thumbImage.getHeight();
    g.drawImage (thumbImage, 0, destY, iw / 2, ih / 2, 0, 0, iw, ih, false);
}
