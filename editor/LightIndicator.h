#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A 24 x 24 lamp glowing from dark red (0) to bright red (1); bipolar lamps map -1..1.
class LightIndicator : public juce::Component
{
public:
    LightIndicator();
    ~LightIndicator() override;

    void paint (juce::Graphics& g) override;

    void setValue (float newLevel);

    float level = 0.0f;
    juce::Image lampImage;
    bool isBipolar = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LightIndicator)
};
