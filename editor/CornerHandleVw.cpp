/*
 * Draws the resize corner as a filled triangle with its slanted edge running from bottom-left to
 * top-right, in a translucent fill that becomes 1.5 times as opaque while highlighted. Mouse moves
 * and resizes repaint it so the flag shows.
 */
#include "CornerHandleVw.h"

CornerHandleVw::CornerHandleVw()
{
    highlighted = false;
    fillColour = juce::Colour::fromHSL (1.0f, 1.0f, 1.0f, 0.25f);
    setSize (30, 30);
}

CornerHandleVw::~CornerHandleVw() = default;

void CornerHandleVw::mouseMove (const juce::MouseEvent& e)
{
    juce::Component::mouseMove (e);
    repaint();
}

void CornerHandleVw::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    g.setColour (highlighted ? fillColour.withMultipliedAlpha (1.5f) : fillColour);

    juce::Path path;
    path.startNewSubPath (0.0f, h);
    path.lineTo (w, 0.0f);
    path.lineTo (w, h);
    path.closeSubPath();
    g.fillPath (path);
}

void CornerHandleVw::resized()
{
    repaint();
}
