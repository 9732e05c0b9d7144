#pragma once

#include "HoverSlider.h"

// The small parameter knob: an orange pointer under a grey ring, no arcs.
class RotaryKnobSmall : public HoverSlider
{
public:
    RotaryKnobSmall();
    ~RotaryKnobSmall() override;

    void paint (juce::Graphics& g) override;

    double thickness = 3.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryKnobSmall)
};
