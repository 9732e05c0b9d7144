#include "ModalOverlay.h"

ModalOverlay::ModalOverlay() = default;
ModalOverlay::~ModalOverlay() = default;

void ModalOverlay::setContent (juce::Component* newContent)
{
    if (content != nullptr)
        removeAllChildren();

    content = newContent;
    if (content == nullptr)
        return;

    addAndMakeVisible (content);
    // Centring takes the dialog's own transform into account, so a scaled dialog still
    // lands in the middle.
    content->setCentreRelative (0.5f, 0.5f);
}

void ModalOverlay::mouseDown (const juce::MouseEvent&)
{
    // Only presses on the dimmed area arrive here; the dialog takes its own.
    if (closeOnClick)
        setVisible (false);
}

void ModalOverlay::paint (juce::Graphics& g)
{
    toFront (true);
    setPaintingIsUnclipped (true);
    g.fillAll (juce::Colours::black.withAlpha (0.7f));
}

void ModalOverlay::resized()
{
    if (content != nullptr)
        content->setCentreRelative (0.5f, 0.5f);
}
