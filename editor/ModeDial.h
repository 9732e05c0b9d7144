#pragma once

#include "HoverSlider.h"

// The six-position mode selector: a bitmap dial turned to one of six fixed angles over a
// fixed shadow.
class ModeDial : public HoverSlider
{
public:
    ModeDial();
    ~ModeDial() override;

    void paint (juce::Graphics& g) override;

    juce::Image dialImage;
    juce::Image shadowImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeDial)
};
