#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Common base of the parameter sliders: tracks whether the mouse is over the widget so
// that paint can brighten it. juce::Slider already repaints on enter and exit.
class HoverSlider : public juce::Slider
{
public:
    HoverSlider();
    ~HoverSlider() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    bool hovered = false;

    // (value - minimum) / (maximum - minimum), in double.
    double proportion() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverSlider)
};
