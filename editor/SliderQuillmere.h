#pragma once

#include "HoverSlider.h"

// The vertical fader: a dark track above the value, orange below it, and a bitmap cap.
class SliderQuillmere : public HoverSlider
{
public:
    SliderQuillmere();
    ~SliderQuillmere() override;

    void paint (juce::Graphics& g) override;

    juce::Image thumbImage;
    double trackWidth = 6.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderQuillmere)
};
