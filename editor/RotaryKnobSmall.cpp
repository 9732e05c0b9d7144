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
    constexpr double pi = juce::MathConstants<double>::pi;
    const double t = thickness;
    const int w = getWidth();
    const double p = proportion();

    const float r = (float) (0.5f * (float) w - 0.5 * t - 1.0);
    const float c = 0.5f * (float) w;
    const float b = c - r;
    const double k = t / 300.0;

    juce::Path path;

    auto pointerColour = juce::Colour ((juce::uint8) 208, (juce::uint8) 90, (juce::uint8) 39);
    if (hovered)
        pointerColour = pointerColour.brighter (0.3f);
    g.setColour (pointerColour);
    const juce::Line<float> pointer ((float) (b - 0.5 * t + t / 100.0), c, (float) (b + 10.0), c);
    path.addLineSegment (pointer, (float) t);
    const float rotation = (float) (((1.5 - 2.0 * k) * p - (0.25 - k)) * pi);
    path.applyTransform (juce::AffineTransform::rotation (rotation, c, c));
    g.fillPath (path);

    // The ring goes on top, so it covers the pointer's outer end.
    auto ring = juce::Colour ((juce::uint8) 160, (juce::uint8) 157, (juce::uint8) 147);
    if (hovered)
        ring = ring.brighter (0.3f);
    g.setColour (ring);
    path.clear();
    path.addEllipse (b, b, 2.0f * r, 2.0f * r);
    g.strokePath (path, juce::PathStrokeType ((float) t));
}
