/*
 * A round lamp drawn over a bitmap backdrop. It is filled with a red that fades between a dark and
 * a bright shade according to the last level passed to setValue. Every setValue call schedules a
 * repaint.
 */
#include "LightIndicator.h"

#include "BinaryData.h"

LightIndicator::LightIndicator()
{
    level = 0.0f;
    isBipolar = false;
    lampImage = juce::ImageFileFormat::loadFrom (BinaryData::Background_png, BinaryData::Background_pngSize);
    // Repainted at 60 Hz: opaque and unclipped so nothing behind it is painted again.
    setOpaque (true);
    setPaintingIsUnclipped (true);
}

LightIndicator::~LightIndicator() = default;

void LightIndicator::setValue (float newLevel)
{
    level = newLevel;
    repaint();
}

void LightIndicator::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    // Only the top-left 24 x 24 pixels of the image are drawn, at their own size, whatever the
    // component's size.
    g.drawImage (lampImage, 0, 0, 24, 24, 0, 0, 24, 24, false);

    // Bipolar lamps map -1..1 to 0..1: a level of -0.5 gives 0.25, and 0 gives 0.5. Any result
    // outside 0..1 is then clamped.
    float glow = isBipolar ? (float) (((double) level + 1.0) * 0.5) : level;
    if (glow < 0.0f)
        glow = 0.0f;
    else if (glow > 1.0f)
        glow = 1.0f;

    const auto bright = juce::Colour ((juce::uint8) 218, (juce::uint8) 47, (juce::uint8) 47);
    const auto dark = juce::Colour ((juce::uint8) 55, (juce::uint8) 8, (juce::uint8) 8);
    // A glow of 1 gives the bright colour, 0 gives the dark one, and 0.25 is three quarters of the
    // way towards dark.
    g.setColour (bright.interpolatedWith (dark, 1.0f - glow));
    g.fillEllipse (4.0f, 4.0f, w - 8.0f, h - 8.0f);

    g.setColour (juce::Colour ((juce::uint8) 21, (juce::uint8) 21, (juce::uint8) 21));
    // A dark ring 4 pixels wide drawn over the fill's edge.
    g.drawEllipse (3.0f, 3.0f, w - 6.0f, h - 6.0f, 4.0f);
}
