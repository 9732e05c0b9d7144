/*
 * Reads back from the X server what the tests put on screen: a window's pixels as 0x00RRGGBB, the
 * size of the default screen and the number of windows below the root. Each call opens its own
 * display connection through Connection and closes it on return, apart from JUCE's connection.
 */
#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace xscreen
{
namespace
{
struct Connection
{
    // XOpenDisplay(nullptr) uses the DISPLAY environment variable. It gives null when no server
    // answers, and every caller checks for that.
    Display* display = XOpenDisplay (nullptr);
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
};

// Gives the position of the mask's lowest set bit, or 0 for a zero mask. For example, 0xff00 gives
// 8.
int shiftOf (unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

std::uint32_t channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    const auto value = (pixel & mask) >> shiftOf (mask);
    const auto max = mask >> shiftOf (mask);
    // Scales the channel to 0–255 whatever its bit width. A 5-bit value of 31 gives 255, and 16
    // gives 131.
    return (std::uint32_t) (value * 255 / max);
}

int countBelow (Display* display, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A window the server cannot query counts as having no children.
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return 0;

    // Counts the children plus, recursively, all of their descendants. The starting window itself
    // is not counted.
    int total = (int) count;
    for (unsigned int i = 0; i < count; ++i)
        total += countBelow (display, children[i]);

    if (children != nullptr)
        XFree (children);
    return total;
}
} // namespace

Capture captureWindow (unsigned long window)
{
    Capture capture;
    Connection c;
    if (c.display == nullptr)
        return capture;

    // Flushes pending requests so the size and content read next are current.
    XSync (c.display, False);
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (c.display, (Window) window, &attributes) == 0)
        return capture;

    // Reads the whole window in the server's pixel format. Each pixel is then decoded through the
    // image's own channel masks.
    XImage* image = XGetImage (c.display, (Window) window, 0, 0, (unsigned) attributes.width,
                               (unsigned) attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return capture;

    capture.width = attributes.width;
    capture.height = attributes.height;
    capture.rgb.resize ((size_t) (capture.width * capture.height));
    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x)
        {
            const auto pixel = XGetPixel (image, x, y);
            capture.rgb[(size_t) (y * capture.width + x)] = (channel (pixel, image->red_mask) << 16)
                                                          | (channel (pixel, image->green_mask) << 8)
                                                          | channel (pixel, image->blue_mask);
        }

    XDestroyImage (image);
    return capture;
}

bool screenSize (int& width, int& height)
{
    Connection c;
    if (c.display == nullptr)
        return false;
    width = DisplayWidth (c.display, DefaultScreen (c.display));
    height = DisplayHeight (c.display, DefaultScreen (c.display));
    return true;
}

int countWindows()
{
    Connection c;
    if (c.display == nullptr)
        return -1;
    // -1 when there is no display, which differs from any real count.
    return countBelow (c.display, DefaultRootWindow (c.display));
}
} // namespace xscreen
