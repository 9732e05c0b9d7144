/*
 * Draws the small knob as a straight pointer rotated about the centre, then a grey ring stroked
 * over it, and brightens both while the knob is hovered.
 */
#include "RotaryKnobSmall.h"

RotaryKnobSmall::RotaryKnobSmall()
{
    thickness = 3.0;
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setRange (0.0, 1.0, 0.0);
}

RotaryKnobSmall::~RotaryKnobSmall() = default;

void RotaryKnobSmall::paint (juce::Graphics& g)
{
    const float t = (float) thickness;
    const float w = (float) getWidth();
    const float p = (float) proportion();

    // The radius leaves room for half the stroke and a pixel of margin: at width 40 and thickness
    // 3, r is 17.5, the centre is 20 and the ring's left edge b is 2.5.
    const float r = 0.5f * w - 0.5f * t - 1.0f;
    const float c = 0.5f * w;
    const float b = c - r;
    const float k = t / 300.0f;

    juce::Path path;

    auto pointerColour = juce::Colour ((juce::uint8) 208, (juce::uint8) 90, (juce::uint8) 39);
    if (hovered)
        pointerColour = pointerColour.brighter (0.3f);
    g.setColour (pointerColour);
    const juce::Line<float> pointer (b - 0.5f * t + t / 100.0f, c, b + 10.0f, c);
    path.addLineSegment (pointer, t);
    // The unrotated pointer points left; at p = 0.5 with k = 0.01 the rotation is exactly pi/2,
    // which turns it straight up, and the two ends of the travel lie mirrored on either side.
    const float rotation = ((1.5f - 2.0f * k) * p - (0.25f - k)) * juce::MathConstants<float>::pi;
    path.applyTransform (juce::AffineTransform::rotation (rotation, c, c));
    g.fillPath (path);

    // The ring goes on top, so it covers the pointer's outer end.
    auto ring = juce::Colour ((juce::uint8) 160, (juce::uint8) 157, (juce::uint8) 147);
    if (hovered)
        ring = ring.brighter (0.3f);
    g.setColour (ring);
    path.clear();
    path.addEllipse (b, b, 2.0f * r, 2.0f * r);
    g.strokePath (path, juce::PathStrokeType (t));
}
