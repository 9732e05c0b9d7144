/*
 * Fills a triangle spanning the whole button in the label text colour, at alpha 0.7 when
 * highlighted and 0.5 otherwise.
 */
#include "TriangleButton.h"

TriangleButton::TriangleButton()
    : juce::Button ("")
{
    pointsLeft = false;
}

TriangleButton::~TriangleButton() = default;

void TriangleButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto colour = findColour (juce::Label::textColourId, false);
    g.setColour (colour.withAlpha (shouldDrawButtonAsHighlighted ? 0.7f : 0.5f));

    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float m = (float) (getHeight() / 2);

    juce::Path triangle;
    // The apex sits at the middle of the left or right edge, and the base lies along the opposite
    // edge.
    if (pointsLeft)
        triangle.addTriangle (w, 0.0f, 0.0f, m, w, h);
    else
        triangle.addTriangle (0.0f, 0.0f, w, m, 0.0f, h);

    g.fillPath (triangle);
}
