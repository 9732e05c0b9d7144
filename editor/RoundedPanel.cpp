/*
 * Fills a fixed dark rounded rectangle and, when the outline thickness is positive, strokes its
 * edge in the outline colour.
 */
#include "RoundedPanel.h"

#include "Palette.h"

RoundedPanel::RoundedPanel()
    : outlineColour (Palette::accentOrange)
{
}

RoundedPanel::~RoundedPanel() = default;

void RoundedPanel::paint (juce::Graphics& g)
{
    const double t = outlineThickness;
    const double c = cornerSize;
    const juce::Rectangle<float> area ((float) (t / 2.0), (float) (t / 2.0),
                                       (float) (getWidth() - t), (float) (getHeight() - t));

    g.setColour (juce::Colour ((juce::uint8) 37, (juce::uint8) 35, (juce::uint8) 34));
    g.fillRoundedRectangle (area, (float) c);

    // A thickness of 0 leaves only the fill, and the half-thickness inset above then has no
    // effect.
    if (t > 0.0)
    {
        g.setColour (outlineColour);
        g.drawRoundedRectangle (area, (float) c, (float) t);
    }
}

void RoundedPanel::resized()
{
}
