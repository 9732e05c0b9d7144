#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A momentary arrow button: a filled triangle pointing left or right.
class TriangleButton : public juce::Button
{
public:
    TriangleButton();
    ~TriangleButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    bool pointsLeft = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TriangleButton)
};
