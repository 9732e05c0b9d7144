#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's shared colours, read-only for the life of the module. Inline definitions so
// that any other static initialiser that includes this header sees them already built.
struct Palette
{
    static inline const juce::Colour offWhite = juce::Colour::fromRGB (252, 252, 252);
    static inline const juce::Colour steelBlue = juce::Colour::fromRGB (61, 115, 156);
    static inline const juce::Colour lightGrey = juce::Colour::fromRGB (240, 240, 240);
    static inline const juce::Colour midGrey = juce::Colour::fromRGB (190, 190, 190);
    static inline const juce::Colour darkGrey = juce::Colour::fromRGB (40, 40, 40);
    // Alpha 0.53 becomes the byte 135.
    static inline const juce::Colour translucentWhite = juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.53f);
    static inline const juce::Colour accentOrange = juce::Colour::fromRGB (208, 90, 39);
    // Alpha 0.46 becomes the byte 117.
    static inline const juce::Colour trackGrey = juce::Colour::fromRGB (143, 148, 163).withAlpha (0.46f);
};
