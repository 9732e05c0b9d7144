#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Two-position slide switch drawn from a two-frame filmstrip (off on top, on below).
class ToggleBitmapSwitch : public juce::ToggleButton
{
public:
    ToggleBitmapSwitch();
    ~ToggleBitmapSwitch() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // Read at paint time: the editor sets it after construction.
    bool isVertical = false;
    juce::Image horizontalStrip;
    juce::Image verticalStrip;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleBitmapSwitch)
};
