#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The translucent triangle in the editor's bottom-right corner. It only draws itself; the
// editor listens to its mouse events and does the resizing.
class CornerHandleVw : public juce::Component
{
public:
    CornerHandleVw();
    ~CornerHandleVw() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    bool highlighted = false;
    juce::Colour fillColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CornerHandleVw)
};
