#include "LabelButton.h"

#include "BinaryData.h"

LabelButton::LabelButton()
    : juce::Button (juce::String()),
      linkFont (juce::Font (juce::Typeface::createSystemTypefaceFor (BinaryData::OpenSansLight_ttf,
                                                                      BinaryData::OpenSansLight_ttfSize))
                    .withHeight (24.0f))
{
}

LabelButton::~LabelButton() = default;

// These replace juce::Button's own handlers on purpose: the link has its own hover look,
// and clicks still go through the inherited press and release handling.
void LabelButton::mouseEnter (const juce::MouseEvent&)
{
    isHovered = true;
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    repaint();
}

void LabelButton::mouseExit (const juce::MouseEvent&)
{
    isHovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void LabelButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.setFont (linkFont);
    g.setColour (findColour (juce::Label::textColourId, false).withAlpha (isHovered ? 0.9f : 0.7f));
    g.drawText (getButtonText(), 0, 0, getWidth(), getHeight(), juce::Justification::centred, true);
}
