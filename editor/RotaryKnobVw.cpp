/*
 * Draws the large knob in four layers from back to front: the unfilled part of the outer arc, the
 * orange value arc up to the current angle, an inner ring, and a pointer laid across that ring.
 * Each layer brightens while the knob is hovered.
 */
#include "RotaryKnobVw.h"

RotaryKnobVw::RotaryKnobVw()
{
    thickness = 3.0;
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setRange (0.0, 1.0, 0.0);
}

RotaryKnobVw::~RotaryKnobVw() = default;

void RotaryKnobVw::paint (juce::Graphics& g)
{
    constexpr double pi = juce::MathConstants<double>::pi;
    const double t = thickness;
    const int w = getWidth();
    const double p = proportion();

    // w / 2 is integer division, so an odd width loses its half pixel, and the inner ring sits
    // three stroke widths inside the arc: at width 60 and thickness 3, r is 27.5, r2 18.5, a 2.5
    // and b 11.5.
    const double r = (double) (w / 2) - 0.5 * t - 1.0;
    const double r2 = r - 3.0 * t;
    const double c = 0.5 * w;
    const double a = c - r;
    const double b = c - r2;
    const double k = t / 300.0;

    // Angles run clockwise from twelve o'clock, from -0.75 pi at p = 0 to 0.75 pi at p = 1, so p =
    // 0.5 puts the split straight up.
    const float angle = (float) ((1.5 * p - 0.75) * pi);
    const juce::PathStrokeType stroke ((float) t);
    juce::Path path;

    auto track = juce::Colour ((juce::uint8) 102, (juce::uint8) 102, (juce::uint8) 102, (juce::uint8) 117);
    if (hovered)
        track = track.brighter (0.1f);
    g.setColour (track);
    // The grey track runs from the current angle to the end of the travel at 0.75 pi, and the
    // value arc below covers the rest, from -0.75 pi.
    path.addArc ((float) a, (float) a, (float) (2.0 * r), (float) (2.0 * r), angle, 2.3561945f, true);
    g.strokePath (path, stroke);

    auto valueArc = juce::Colour ((juce::uint8) 208, (juce::uint8) 90, (juce::uint8) 39);
    if (hovered)
        valueArc = valueArc.brighter (0.3f);
    g.setColour (valueArc);
    path.clear();
    path.addArc ((float) a, (float) a, (float) (2.0 * r), (float) (2.0 * r), -2.3561945f, angle, true);
    g.strokePath (path, stroke);

    auto ring = juce::Colour ((juce::uint8) 160, (juce::uint8) 157, (juce::uint8) 147);
    if (hovered)
        ring = ring.brighter (0.3f);
    g.setColour (ring);
    path.clear();
    path.addEllipse ((float) b, (float) b, (float) (2.0 * r2), (float) (2.0 * r2));
    g.strokePath (path, stroke);

    // The pointer turns through (1.5 - 2k) pi, slightly less than the arc's sweep, and is
    // worked out in single precision from the geometry above.
    path.clear();
    const float tf = (float) t, bf = (float) b, cf = (float) c, kf = (float) k, pf = (float) p;
    const juce::Line<float> pointer (bf - 0.5f * tf + tf / 100.0f, cf, bf + 10.0f, cf);
    path.addLineSegment (pointer, tf);
    const float rotation = ((1.5f - 2.0f * kf) * pf - (0.25f - kf)) * juce::MathConstants<float>::pi;
    path.applyTransform (juce::AffineTransform::rotation (rotation, cf, cf));
    g.fillPath (path);
}
