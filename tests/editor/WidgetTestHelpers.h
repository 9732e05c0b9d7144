#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace widgettest
{
// Every editor test needs the message manager and the desktop, but no display.
class GuiFixture : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
};

// Renders a component and its children into a transparent ARGB image of its own size.
inline juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

// Renders with a plain paint callback into a transparent image of the given size.
template <typename PaintFn>
juce::Image renderWith (int w, int h, PaintFn&& fn)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    fn (g);
    return image;
}

inline juce::Image solidImage (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (colour);
    return image;
}

inline bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
        && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
        && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance
        && std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance;
}

inline std::string describe (juce::Colour c)
{
    return "(" + std::to_string (c.getRed()) + ", " + std::to_string (c.getGreen()) + ", "
         + std::to_string (c.getBlue()) + ", a " + std::to_string (c.getAlpha()) + ")";
}

#define EXPECT_COLOUR_NEAR(actual, expected, tol)                                                    \
    EXPECT_TRUE (widgettest::near ((actual), (expected), (tol)))                                     \
        << "got " << widgettest::describe (actual) << ", expected " << widgettest::describe (expected)

// A point at the given radius from (cx, cy), at an angle measured clockwise from 12 o'clock.
inline juce::Point<int> polarPixel (double cx, double cy, double radius, double angle)
{
    return { (int) std::floor (cx + radius * std::sin (angle)), (int) std::floor (cy - radius * std::cos (angle)) };
}

inline juce::MouseEvent mouseEventFor (juce::Component& c, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             position, now, 1, false);
}

// Delivers a press and release to whichever component JUCE's hit test finds at the point,
// as a peer would.
inline juce::Component* clickAt (juce::Component& root, juce::Point<int> point)
{
    auto* target = root.getComponentAt (point);
    if (target == nullptr)
        return nullptr;

    const auto local = target->getLocalPoint (&root, point).toFloat();
    const auto e = mouseEventFor (*target, local);
    target->mouseDown (e);
    target->mouseUp (e);
    return target;
}

inline void click (juce::Button& button)
{
    // Through the Component interface: juce::Button keeps these protected.
    juce::Component& target = button;
    const auto e = mouseEventFor (button, button.getLocalBounds().getCentre().toFloat());
    target.mouseDown (e);
    target.mouseUp (e);
}
} // namespace widgettest
