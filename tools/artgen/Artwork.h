#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The editor's pictures, drawn with juce::Graphics. Everything except the lamp backdrop is drawn
// at twice the size at which the editor shows it.
namespace artwork
{
struct Fonts
{
    juce::Typeface::Ptr light, regular, medium, semiBold;
};

// Loads the four Open Sans faces from the resources folder; null pointers when a file is missing.
Fonts loadFonts (const juce::File& resourcesDir);

struct Picture
{
    juce::String fileName;
    juce::Image image;
};

// The seven pictures, in the order of the resource table.
std::vector<Picture> drawAll (const Fonts& fonts);

juce::Image drawLampBackdrop();
juce::Image drawEditorFace (const Fonts& fonts);
juce::Image drawDial();
juce::Image drawDialShadow();
juce::Image drawFaderCap();
juce::Image drawSlideSwitch();
juce::Image drawSlideSwitchVertical();

// A mock-up of the editor at the given scale of the design canvas: the face with every control
// drawn roughly as its widget draws it, to check that captions and controls line up.
juce::Image drawPreview (const Fonts& fonts, const std::vector<Picture>& pictures, float scale);

// Captions that overlap each other or a control; empty when the layout is clean.
juce::StringArray checkLayout (const Fonts& fonts);
} // namespace artwork
