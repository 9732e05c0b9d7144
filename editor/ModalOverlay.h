#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Dims the whole editor and hosts one dialog centred on top; a press beside the dialog
// hides it. The dialogs are owned by the editor, not by the overlay.
class ModalOverlay : public juce::Component
{
public:
    ModalOverlay();
    ~ModalOverlay() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Replaces the hosted dialog; the caller then makes the overlay visible.
    void setContent (juce::Component* newContent);

    bool closeOnClick = true;
    juce::Component* content = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalOverlay)
};
