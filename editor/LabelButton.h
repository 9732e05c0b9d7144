#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A text link: its button text, centred, brighter while the mouse is over it.
class LabelButton : public juce::Button
{
public:
    LabelButton();
    ~LabelButton() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    bool isHovered = false;

private:
    // Made once from the embedded data rather than at every paint.
    juce::Font linkFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelButton)
};
