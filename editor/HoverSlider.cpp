/*
 * Keeps the hover flag in step with the pointer and reports where the value sits in the slider's
 * range.
 */
#include "HoverSlider.h"

HoverSlider::HoverSlider() = default;
HoverSlider::~HoverSlider() = default;

void HoverSlider::mouseEnter (const juce::MouseEvent& e)
{
    hovered = true;
    juce::Slider::mouseEnter (e);
}

void HoverSlider::mouseExit (const juce::MouseEvent& e)
{
    hovered = false;
    juce::Slider::mouseExit (e);
}

double HoverSlider::proportion() const
{
    // For example, a value of 2.5 in a range of 0 to 10 gives 0.25.
    return (getValue() - getMinimum()) / (getMaximum() - getMinimum());
}
