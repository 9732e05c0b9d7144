/*
 * Checks the compiled resource table and the pictures it carries. A local table records each
 * resource's symbol name, original file name, data pointer and size in the expected order. Tests
 * compare that table with BinaryData's name lists and lookup functions and with the files in the
 * source tree's resources directory. A copy of the lookup's name hash shows that getNamedResource
 * matches on the hash alone. The picture tests decode each PNG with JUCE and probe known pixels,
 * using shared helpers for luminance, channel tolerance, mean colour and polar sampling. The
 * EditorFace suite decodes the large face picture once and checks its bands, frames, logo zones
 * and caption places in design units.
 */
#include "BinaryData.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// One row of the expected table. data and size come from the BinaryData symbols, so each row ties
// a name to the exact bytes the lookup must return.
struct Entry
{
    const char* resourceName;
    const char* fileName;
    const char* data;
    int size;
};

// The table in the order the editor's resource table promises.
const Entry table[] = {
    { "Background_png", "Background.png", BinaryData::Background_png, BinaryData::Background_pngSize },
    { "bg100_png", "bg-100.png", BinaryData::bg100_png, BinaryData::bg100_pngSize },
    { "Dial_png", "Dial.png", BinaryData::Dial_png, BinaryData::Dial_pngSize },
    { "DialBlur_png", "DialBlur.png", BinaryData::DialBlur_png, BinaryData::DialBlur_pngSize },
    { "Fader_png", "Fader.png", BinaryData::Fader_png, BinaryData::Fader_pngSize },
    { "OpenSansLight_ttf", "OpenSans-Light.ttf", BinaryData::OpenSansLight_ttf, BinaryData::OpenSansLight_ttfSize },
    { "OpenSansMedium_ttf", "OpenSans-Medium.ttf", BinaryData::OpenSansMedium_ttf, BinaryData::OpenSansMedium_ttfSize },
    { "OpenSansRegular_ttf", "OpenSans-Regular.ttf", BinaryData::OpenSansRegular_ttf, BinaryData::OpenSansRegular_ttfSize },
    { "OpenSansSemiBold_ttf", "OpenSans-SemiBold.ttf", BinaryData::OpenSansSemiBold_ttf, BinaryData::OpenSansSemiBold_ttfSize },
    { "SlideSwitch_png", "SlideSwitch.png", BinaryData::SlideSwitch_png, BinaryData::SlideSwitch_pngSize },
    { "SlideSwitchVertical_png", "SlideSwitchVertical.png", BinaryData::SlideSwitchVertical_png,
      BinaryData::SlideSwitchVertical_pngSize },
};

// The lookup's hash: h = h * 31 + c over the name's bytes read as signed 8-bit values.
juce::uint32 resourceHash (const char* name)
{
    juce::uint32 h = 0;
    for (; *name != 0; ++name)
        h = h * 31u + (juce::uint32) (juce::int32) (signed char) *name;
    return h;
}

juce::Image decode (const char* data, int size)
{
    // JUCE returns an invalid image when the bytes cannot be decoded. Callers assert isValid
    // before probing any pixels.
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

int luminance (juce::Colour c)
{
    // Integer mean of the three colour channels, ignoring alpha.
    return (c.getRed() + c.getGreen() + c.getBlue()) / 3;
}

bool nearRgb (juce::Colour c, int r, int g, int b, int tolerance)
{
    // Each colour channel must lie within the tolerance separately, and alpha is not compared.
    return std::abs (c.getRed() - r) <= tolerance && std::abs (c.getGreen() - g) <= tolerance
        && std::abs (c.getBlue() - b) <= tolerance;
}

std::string describe (juce::Colour c)
{
    return "(" + std::to_string (c.getRed()) + ", " + std::to_string (c.getGreen()) + ", " + std::to_string (c.getBlue())
         + ", a " + std::to_string (c.getAlpha()) + ")";
}

// Mean colour of a rectangle of pixels.
juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area)
{
    // The area must be non-empty and inside the image. Channels are summed as doubles and rounded
    // at the end, and alpha is ignored.
    double r = 0, g = 0, b = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
        }
    const auto n = (double) area.getWidth() * area.getHeight();
    return juce::Colour ((juce::uint8) std::lround (r / n), (juce::uint8) std::lround (g / n), (juce::uint8) std::lround (b / n));
}

// A pixel at the given radius from the centre, at an angle measured clockwise from 12 o'clock.
juce::Colour pixelAtPolar (const juce::Image& image, double cx, double cy, double radius, double degrees)
{
    const auto a = juce::degreesToRadians (degrees);
    // x uses sin and y uses minus cos because image rows grow downward. floor picks the pixel that
    // contains the point.
    return image.getPixelAt ((int) std::floor (cx + radius * std::sin (a)), (int) std::floor (cy - radius * std::cos (a)));
}
} // namespace

//==============================================================================
TEST (ResourceTable, listsTheElevenResourcesInOrderWithTheirFileNames)
{
    // The count must match exactly before the loop indexes eleven entries of both lists.
    ASSERT_EQ (BinaryData::namedResourceListSize, 11);
    for (int i = 0; i < 11; ++i)
    {
        SCOPED_TRACE (table[i].resourceName);
        EXPECT_STREQ (BinaryData::namedResourceList[i], table[i].resourceName);
        EXPECT_STREQ (BinaryData::originalFilenames[i], table[i].fileName);

        // size starts at -1, so the check also proves the lookup wrote it.
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (table[i].resourceName, size), table[i].data);
        EXPECT_EQ (size, table[i].size);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (table[i].resourceName), table[i].fileName);
    }
}

TEST (ResourceTable, holdsTheCommittedFilesByteForByte)
{
    // Each embedded resource is compared with the file of the same name in the resources directory
    // under QUILLMERE_SOURCE_DIR.
    const auto dir = juce::File (QUILLMERE_SOURCE_DIR).getChildFile ("resources");
    for (const auto& e : table)
    {
        SCOPED_TRACE (e.fileName);
        juce::MemoryBlock onDisk;
        ASSERT_TRUE (dir.getChildFile (e.fileName).loadFileAsData (onDisk));
        // The size is asserted before memcmp, so the comparison never reads past the embedded
        // bytes.
        ASSERT_EQ ((int) onDisk.getSize(), e.size);
        EXPECT_EQ (std::memcmp (onDisk.getData(), e.data, onDisk.getSize()), 0);
    }
}

TEST (ResourceLookup, findsResourcesByNameOnly)
{
    int size = -1;
    EXPECT_EQ (BinaryData::getNamedResource ("bg100_png", size), BinaryData::bg100_png);
    EXPECT_EQ (size, BinaryData::bg100_pngSize);

    // Nothing loads the Medium face, but the table still finds it.
    size = -1;
    EXPECT_EQ (BinaryData::getNamedResource ("OpenSansMedium_ttf", size), BinaryData::OpenSansMedium_ttf);
    EXPECT_EQ (size, BinaryData::OpenSansMedium_ttfSize);

    // Original file names, changed case, a trailing space, an empty name and an unknown name all
    // miss. Each miss must also set size to 0.
    const char* misses[] = { "Dial.png", "bg-100.png", "BG100_PNG", "dial_png", "Dial_png ", "", "NoSuchThing" };
    for (auto* name : misses)
    {
        SCOPED_TRACE (name);
        size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }
    size = -1;
    // A null name is a miss as well.
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (ResourceLookup, hashesSignedBytesWithMultiplier31AndComparesOnlyTheHash)
{
    // This reference value pins the hash function itself.
    EXPECT_EQ (resourceHash ("bg100_png"), 43436790u);

    // Same hash, different name: 'b' + 1 then 'g' - 31 leaves h unchanged.
    ASSERT_EQ (resourceHash ("cH100_png"), resourceHash ("bg100_png"));
    int size = -1;
    // cH100_png names no resource, yet the lookup returns bg100_png's data because it compares
    // only the hash.
    EXPECT_EQ (BinaryData::getNamedResource ("cH100_png", size), BinaryData::bg100_png);
    EXPECT_EQ (size, BinaryData::bg100_pngSize);

    // A byte above 127 counts as negative: "Dial_pr\xEB" only matches "Dial_png" with signed bytes
    // ('n' + 4 = 'r', then 'g' - 124 = -21 = 0xEB).
    const char highByteTwin[] = { 'D', 'i', 'a', 'l', '_', 'p', 'r', (char) 0xEB, 0 };
    ASSERT_EQ (resourceHash (highByteTwin), resourceHash ("Dial_png"));
    size = -1;
    EXPECT_EQ (BinaryData::getNamedResource (highByteTwin, size), BinaryData::Dial_png);
    EXPECT_EQ (size, BinaryData::Dial_pngSize);
}

TEST (ResourceLookup, originalFilenameNeedsTheExactResourceName)
{
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("SlideSwitchVertical_png"), "SlideSwitchVertical.png");
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("bg-100.png"), nullptr);
    // This lookup rejects the hash twin that getNamedResource accepts, so it compares the name
    // itself.
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("cH100_png"), nullptr);
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("SLIDESWITCH_PNG"), nullptr);
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (""), nullptr);
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (nullptr), nullptr);
}

//==============================================================================
TEST (Pictures, decodeAtTheirPixelSizeAndFormat)
{
    struct Expected
    {
        const char* data;
        int size, width, height;
        bool hasAlpha;
    };
    // Width, height and alpha are the decoded picture's properties. Only the background PNG lacks
    // alpha.
    const Expected pictures[] = {
        { BinaryData::Background_png, BinaryData::Background_pngSize, 24, 24, false },
        { BinaryData::bg100_png, BinaryData::bg100_pngSize, 3060, 2100, true },
        { BinaryData::Dial_png, BinaryData::Dial_pngSize, 248, 248, true },
        { BinaryData::DialBlur_png, BinaryData::DialBlur_pngSize, 282, 282, true },
        { BinaryData::Fader_png, BinaryData::Fader_pngSize, 160, 90, true },
        { BinaryData::SlideSwitch_png, BinaryData::SlideSwitch_pngSize, 168, 200, true },
        { BinaryData::SlideSwitchVertical_png, BinaryData::SlideSwitchVertical_pngSize, 88, 244, true },
    };
    for (const auto& p : pictures)
    {
        // Every width differs, so the width alone identifies the picture in failure output.
        SCOPED_TRACE (p.width);
        // PNG header: IHDR bit depth 8, colour type 2 (RGB) or 6 (RGBA).
        ASSERT_GT (p.size, 26);
        EXPECT_EQ (std::memcmp (p.data, "\x89PNG\r\n\x1a\n", 8), 0);
        EXPECT_EQ ((int) (unsigned char) p.data[24], 8);
        EXPECT_EQ ((int) (unsigned char) p.data[25], p.hasAlpha ? 6 : 2);

        const auto image = decode (p.data, p.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), p.width);
        EXPECT_EQ (image.getHeight(), p.height);
        // An RGB PNG decodes to JUCE's RGB format and an RGBA PNG to ARGB.
        EXPECT_EQ (image.getFormat(), p.hasAlpha ? juce::Image::ARGB : juce::Image::RGB);
    }
}

TEST (Pictures, lampBackdropIsThePanelTone)
{
    // The mean is taken over the whole 24 × 24 picture.
    const auto image = decode (BinaryData::Background_png, BinaryData::Background_pngSize);
    const auto mean = meanColour (image, image.getBounds());
    EXPECT_TRUE (nearRgb (mean, 35, 33, 32, 2)) << describe (mean);
}

TEST (Pictures, dialPointerLiesAt145DegreesAnticlockwise63PixelsOut)
{
    const auto dial = decode (BinaryData::Dial_png, BinaryData::Dial_pngSize);
    ASSERT_TRUE (dial.isValid());
    // Centre of the 248-pixel dial.
    constexpr double c = 124.0;

    // The pointer must be bright at 63 px out and 145° anticlockwise, the spot the mode-dial paint
    // test marks.
    EXPECT_GT (luminance (pixelAtPolar (dial, c, c, 63.0, -145.0)), 180) << describe (pixelAtPolar (dial, c, c, 63.0, -145.0));
    // Short along the radius and narrow across it.
    EXPECT_GT (luminance (pixelAtPolar (dial, c, c, 55.0, -145.0)), 150);
    EXPECT_GT (luminance (pixelAtPolar (dial, c, c, 71.0, -145.0)), 150);
    EXPECT_LT (luminance (pixelAtPolar (dial, c, c, 40.0, -145.0)), 40);
    // Turning 20° either way, or further round, leaves the pointer and finds only dark dial.
    for (double off : { -20.0, 20.0, 90.0, 180.0 })
        EXPECT_LT (luminance (pixelAtPolar (dial, c, c, 63.0, -145.0 + off)), 40) << off;

    // Disc, ring, teeth, then transparent corners.
    EXPECT_TRUE (nearRgb (pixelAtPolar (dial, c, c, 30.0, 40.0), 22, 22, 22, 2));
    EXPECT_TRUE (nearRgb (pixelAtPolar (dial, c, c, 98.0, 40.0), 29, 29, 29, 2));
    EXPECT_TRUE (nearRgb (pixelAtPolar (dial, c, c, 116.0, 0.0), 17, 17, 17, 2));
    EXPECT_EQ (pixelAtPolar (dial, c, c, 116.0, 0.0).getAlpha(), 255);
    EXPECT_EQ (dial.getPixelAt (2, 2).getAlpha(), 0);
}

TEST (Pictures, dialShadowIsASoftBlackDiscLowerRight)
{
    const auto shadow = decode (BinaryData::DialBlur_png, BinaryData::DialBlur_pngSize);
    ASSERT_TRUE (shadow.isValid());
    // The starting values 1000 and -1 lie beyond any coordinate in the 282-pixel image, so the
    // first opaque pixel replaces them.
    int maxAlpha = 0, left = 1000, right = -1, top = 1000, bottom = -1;
    for (int y = 0; y < shadow.getHeight(); ++y)
        for (int x = 0; x < shadow.getWidth(); ++x)
        {
            const auto p = shadow.getPixelAt (x, y);
            if (p.getAlpha() == 0)
                continue;
            // Every pixel that is not fully transparent must be pure black.
            EXPECT_EQ (luminance (p), 0);
            maxAlpha = std::max (maxAlpha, (int) p.getAlpha());
            left = std::min (left, x);
            right = std::max (right, x);
            top = std::min (top, y);
            bottom = std::max (bottom, y);
        }
    EXPECT_LE (maxAlpha, 89);
    EXPECT_GE (maxAlpha, 80);
    // The box's centre, about (144, 148.5), lies right of and below the image centre at 141. That
    // offset is what places the shadow lower right.
    EXPECT_NEAR (left, 28, 4);
    EXPECT_NEAR (right, 260, 4);
    EXPECT_NEAR (top, 38, 4);
    EXPECT_NEAR (bottom, 259, 4);
}

TEST (Pictures, faderCapIsDarkWithALightLineAcrossRows29To34)
{
    const auto cap = decode (BinaryData::Fader_png, BinaryData::Fader_pngSize);
    ASSERT_TRUE (cap.isValid());
    // These four columns span the cap's width and are sampled at the same rows.
    for (int x : { 5, 40, 66, 127 })
    {
        for (int y = 29; y <= 34; ++y)
            EXPECT_TRUE (nearRgb (cap.getPixelAt (x, y), 225, 225, 225, 1)) << x << ", " << y;
        EXPECT_LT (luminance (cap.getPixelAt (x, 27)), 60) << x;
        EXPECT_LT (luminance (cap.getPixelAt (x, 36)), 60) << x;
    }
    // The body is the same dark grey above and below the line, and it is opaque.
    EXPECT_TRUE (nearRgb (cap.getPixelAt (66, 15), 28, 28, 28, 1));
    EXPECT_TRUE (nearRgb (cap.getPixelAt (66, 50), 28, 28, 28, 1));
    EXPECT_EQ (cap.getPixelAt (66, 15).getAlpha(), 255);
    EXPECT_EQ (cap.getPixelAt (2, 2).getAlpha(), 0);

    // The shadow falls right and below, translucent and black.
    const auto right = cap.getPixelAt (132, 40), below = cap.getPixelAt (66, 66);
    for (auto p : { right, below })
    {
        EXPECT_GT (p.getAlpha(), 20);
        EXPECT_LT (p.getAlpha(), 200);
        EXPECT_EQ (luminance (p), 0);
    }
    // (0, 45) is left of the cap at mid-height. Because the shadow falls only right and below,
    // this pixel stays transparent.
    EXPECT_EQ (cap.getPixelAt (0, 45).getAlpha(), 0);
}

TEST (Pictures, switchFramesShowTheKnobAtOppositeEnds)
{
    const auto strip = decode (BinaryData::SlideSwitch_png, BinaryData::SlideSwitch_pngSize);
    ASSERT_TRUE (strip.isValid());
    // The strip is two 100-row frames stacked, with off above and on below.
    const auto off = strip.getClippedImage ({ 0, 0, 168, 100 });
    const auto on = strip.getClippedImage ({ 0, 100, 168, 100 });

    // Knob light grey at the left when off, at the right when on; the track dark, then orange.
    const juce::Point<int> leftKnob { 38, 50 }, rightKnob { 130, 50 };
    EXPECT_GT (luminance (off.getPixelAt (leftKnob.x, leftKnob.y)), 150);
    // With the knob at the left, the right end of the off frame shows dark track.
    EXPECT_TRUE (nearRgb (off.getPixelAt (rightKnob.x, rightKnob.y), 15, 15, 15, 3)) << describe (off.getPixelAt (130, 50));
    EXPECT_GT (luminance (on.getPixelAt (rightKnob.x, rightKnob.y)), 150);
    EXPECT_TRUE (nearRgb (on.getPixelAt (leftKnob.x, leftKnob.y), 201, 87, 38, 3)) << describe (on.getPixelAt (38, 50));
    // Soft shadow under the track in both frames.
    for (const auto& frame : { off, on })
    {
        const auto shade = frame.getPixelAt (84, 80);
        EXPECT_GT (shade.getAlpha(), 20);
        EXPECT_LT (shade.getAlpha(), 255);
    }

    const auto vertical = decode (BinaryData::SlideSwitchVertical_png, BinaryData::SlideSwitchVertical_pngSize);
    ASSERT_TRUE (vertical.isValid());
    // The vertical strip is two 122-row frames stacked the same way.
    const auto vOff = vertical.getClippedImage ({ 0, 0, 88, 122 });
    const auto vOn = vertical.getClippedImage ({ 0, 122, 88, 122 });
    // When off the knob sits low, and when on it sits high.
    const juce::Point<int> low { 44, 84 }, high { 44, 30 };
    EXPECT_GT (luminance (vOff.getPixelAt (low.x, low.y)), 150);
    EXPECT_LT (luminance (vOff.getPixelAt (high.x, high.y)), 30);
    EXPECT_GT (luminance (vOn.getPixelAt (high.x, high.y)), 150);
    EXPECT_TRUE (nearRgb (vOn.getPixelAt (low.x, low.y), 201, 87, 38, 3)) << describe (vOn.getPixelAt (44, 84));
    // The editor shows these frames 61 units tall in 60-unit bounds: the last rows stay empty.
    for (int x = 0; x < 88; ++x)
    {
        // Row 121 is the last row of each frame, checked across the full 88-pixel width.
        EXPECT_EQ (vOff.getPixelAt (x, 121).getAlpha(), 0);
        EXPECT_EQ (vOn.getPixelAt (x, 121).getAlpha(), 0);
    }
}

//==============================================================================
namespace
{
// The face is drawn at twice the design size.
juce::Colour facePixel (const juce::Image& face, double x, double y)
{
    // Design units are doubled and rounded to the nearest pixel. For example, 45.25 becomes 90.5
    // and rounds to pixel 91.
    return face.getPixelAt ((int) std::lround (x * 2.0), (int) std::lround (y * 2.0));
}

bool isLogoOrange (juce::Colour c)
{
    // Counts as logo orange when red is high and at least 100 above blue.
    return c.getRed() > 150 && c.getRed() - c.getBlue() > 100;
}

bool isLight (juce::Colour c)
{
    // Counts as light when bright and nearly neutral, which keeps orange out.
    return luminance (c) > 140 && std::abs (c.getRed() - c.getBlue()) < 30;
}

class EditorFace : public ::testing::Test
{
protected:
    // Decoding the 3060 × 2100 face once per suite avoids repeating it in every test.
    // TearDownTestSuite releases the image afterwards.
    static void SetUpTestSuite() { face = decode (BinaryData::bg100_png, BinaryData::bg100_pngSize); }
    static void TearDownTestSuite() { face = {}; }
    static inline juce::Image face;
};
} // namespace

TEST_F (EditorFace, isOpaqueWithHeaderPanelAndFooterBands)
{
    ASSERT_TRUE (face.isValid());
    // Sampling every seventh pixel in both directions covers the whole face quickly.
    for (int y = 0; y < face.getHeight(); y += 7)
        for (int x = 0; x < face.getWidth(); x += 7)
            ASSERT_EQ (face.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;

    // Header and footer grey away from the logos and labels; the panel's grain averages to its tone.
    for (auto p : { juce::Point<double> { 700, 30 }, { 700, 120 }, { 1500, 130 }, { 300, 1040 }, { 1300, 990 } })
        EXPECT_TRUE (nearRgb (facePixel (face, p.x, p.y), 49, 49, 49, 1)) << p.toString() << describe (facePixel (face, p.x, p.y));
    // Rectangles are given in face pixels, so the design-unit corner and size are doubled. This
    // one is 30 × 10 units at (1150, 600).
    EXPECT_TRUE (nearRgb (meanColour (face, { 2 * 1150, 2 * 600, 2 * 30, 2 * 10 }), 35, 33, 32, 2))
        << describe (meanColour (face, { 2 * 1150, 2 * 600, 2 * 30, 2 * 10 }));
    EXPECT_TRUE (nearRgb (meanColour (face, { 2 * 700, 2 * 963, 2 * 60, 2 * 20 }), 35, 33, 32, 2));
}

TEST_F (EditorFace, framesRunWhereTheControlsExpectThem)
{
    ASSERT_TRUE (face.isValid());
    // Tolerance 12 around the knob ring grey also accepts the frame line's antialiased pixels.
    const auto isFrame = [] (juce::Colour c) { return nearRgb (c, 160, 157, 147, 12); };

    struct Frame
    {
        double left, top, right, bottom;
    };
    // Frame rectangles are given in design units.
    for (const auto f : { Frame { 26, 184, 1484, 586 }, Frame { 26, 727, 1484, 955 } })
    {
        const auto midY = (f.top + f.bottom) / 2;
        EXPECT_TRUE (isFrame (facePixel (face, f.left, midY))) << f.top;
        EXPECT_TRUE (isFrame (facePixel (face, f.right, midY))) << f.top;
        EXPECT_TRUE (isFrame (facePixel (face, 700, f.bottom))) << f.top;
        EXPECT_TRUE (isFrame (facePixel (face, 1200, f.bottom))) << f.top;
        // About three units wide: nothing of the line two units either side.
        for (double d : { -3.0, 3.0 })
        {
            // Three units either side must already be off the line.
            EXPECT_FALSE (isFrame (facePixel (face, f.left + d, midY))) << f.top << " " << d;
            EXPECT_FALSE (isFrame (facePixel (face, 700, f.bottom + d))) << f.top << " " << d;
        }
    }
    // Upper frame's top edge near its left corner, before the first title.
    EXPECT_TRUE (isFrame (facePixel (face, 45, 184)));
}

TEST_F (EditorFace, logosStayInsideTheirClickZones)
{
    ASSERT_TRUE (face.isValid());
    int orangeInZone = 0, lightInMakerZone = 0;
    // Scans the top 280 face rows, which are the top 140 design units.
    for (int y = 0; y < 2 * 140; ++y)
        for (int x = 0; x < face.getWidth(); ++x)
        {
            const auto c = face.getPixelAt (x, y);
            const auto dx = x / 2.0, dy = y / 2.0;
            const auto inProductZone = dx >= 1150 && dx < 1490 && dy <= 115;
            // The maker zone reaches lower (140 units) than the product zone (115 units).
            const auto inMakerZone = dx < 450 && dy <= 140;
            if (isLogoOrange (c))
            {
                if (inProductZone)
                    ++orangeInZone;
                else if (! inMakerZone)
                    ADD_FAILURE() << "orange outside the product zone at " << dx << ", " << dy;
            }
            if (isLight (c))
            {
                if (inMakerZone)
                    ++lightInMakerZone;
                else
                    ADD_FAILURE() << "light ink outside the maker zone at " << dx << ", " << dy;
            }
            // Returns at the first failure, so a misplaced patch reports once rather than for
            // every pixel.
            if (::testing::Test::HasFailure())
                return;
        }
    EXPECT_GT (orangeInZone, 20000);
    EXPECT_GT (lightInMakerZone, 2000);
}

TEST_F (EditorFace, captionsSitBesideTheirSwitchesAndUnderTheKnobs)
{
    ASSERT_TRUE (face.isValid());
    // Steps of 0.5 design units visit every face pixel once. More than 10 pixels with luminance
    // above 100 count as ink.
    const auto hasInk = [] (juce::Rectangle<double> area)
    {
        int ink = 0;
        for (auto y = area.getY(); y < area.getBottom(); y += 0.5)
            for (auto x = area.getX(); x < area.getRight(); x += 0.5)
                if (luminance (facePixel (face, x, y)) > 100)
                    ++ink;
        return ink > 10;
    };

    // Each horizontal switch at y 524 has a caption left and right of it, at its height.
    for (double x : { 312.0, 552.0, 792.0, 1032.0, 1332.0 })
    {
        // Captions 25 units wide by 18 tall at y 540. The left one starts 30 units before the
        // switch and the right one 89 units after its left edge.
        EXPECT_TRUE (hasInk ({ x - 30, 540, 25, 18 })) << x;
        EXPECT_TRUE (hasInk ({ x + 89, 540, 25, 18 })) << x;
        EXPECT_FALSE (hasInk ({ x + 2, 526, 80, 46 })) << x; // the switch's own place stays clear
    }
    // Sample and hold: captions above the switch.
    EXPECT_TRUE (hasInk ({ 1182, 336, 84, 14 }));

    // Under each large knob (68 wide at y 604) a caption in the row between the frames.
    for (double x : { 78.0, 198.0, 318.0, 498.0, 618.0, 738.0, 858.0, 978.0, 1098.0, 1218.0, 1338.0 })
    {
        // The band from y 690 to 704 lies between the upper frame's bottom at 586 and the lower
        // frame's top at 727.
        EXPECT_TRUE (hasInk ({ x, 690, 68, 14 })) << x;
        EXPECT_FALSE (hasInk ({ x + 12, 616, 44, 44 })) << x; // the knob's own place stays clear
    }
}
