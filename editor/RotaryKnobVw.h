#pragma once

#include "HoverSlider.h"

// The large parameter knob: a value arc over a grey track, a ring and a pointer.
class RotaryKnobVw : public HoverSlider
{
public:
    RotaryKnobVw();
    ~RotaryKnobVw() override;

    void paint (juce::Graphics& g) override;

    double thickness = 3.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryKnobVw)
};
