/*
 * Draws, with JUCE, the images for an editor's face: the panel background at twice the design
 * canvas size, plus separate images for a dial, its shadow, a fader cap, two slide switches and a
 * lamp backdrop. drawFaceInto paints the bands, grain, frames, scales and captions through a
 * FacePainter, which records the placed bounds of every caption. drawEditorFace keeps only the
 * image. checkLayout repeats the same painting to collect those bounds and test them against the
 * control rectangles. drawAll labels each image with a file name, and drawPreview looks the images
 * up by those names to composite a rough picture of the whole editor.
 */
#include "Artwork.h"

#include <cmath>

namespace artwork
{
namespace
{
using juce::Colour;
using juce::Path;
using juce::Point;
using Rect = juce::Rectangle<float>;

// Angles throughout are in radians.
constexpr float pi = juce::MathConstants<float>::pi;

// Design canvas and the scale at which the pictures are made.
constexpr int canvasWidth = 1530;
constexpr int canvasHeight = 1050;
// The face image is canvasWidth x canvasHeight times this scale, 3060 x 2100 pixels, while all
// drawing below is written in design units.
constexpr float pictureScale = 2.0f;

// Panel palette; printGrey is the default colour for captions, frames and scale ticks.
const Colour bandGrey = Colour::fromRGB (49, 49, 49);
const Colour panelTone = Colour::fromRGB (35, 33, 32);
const Colour printGrey = Colour::fromRGB (160, 157, 147);
const Colour logoOrange = Colour::fromRGB (205, 90, 39);
const Colour logoLight = Colour::fromRGB (212, 210, 204);
const Colour switchOrange = Colour::fromRGB (201, 87, 38);

// Bands of the face, in design units.
constexpr float headerBottom = 140.0f;
// These two values split the face into the header band, the grained panel and the footer band;
// drawFaceInto converts them to pixel rows by pictureScale, so 140 becomes row 280.
constexpr float footerTop = 987.0f;

// Frames are given as x, y, width, height; their titles are centred vertically on the top edge y.
const Rect upperFrame { 26.0f, 184.0f, 1458.0f, 402.0f };
const Rect lowerFrame { 26.0f, 727.0f, 1458.0f, 228.0f };
// Stroke width of both frame outlines.
constexpr float frameLine = 3.0f;

// Control positions on the design canvas.
const Rect modeDialBounds { 132.0f, 316.0f, 141.0f, 141.0f };
// The offset of 62 is half the 124-unit dial that drawPreview draws, not half the 141-unit bounds
// used for the dial's shadow; the upper section fans its mode leads out from this point.
const Point<float> dialCentre { 132.0f + 62.0f, 316.0f + 62.0f };
// Left edges of the faders; each fader's track centre lies faderTrackOffset to the right.
constexpr float faderXs[] = { 322, 442, 562, 682, 802, 922, 1042, 1339 };
constexpr float faderY = 242.0f;
// Top-left corners of the 84 x 50 horizontal switches; drawUpperSection addresses them by index,
// with index 3 taking wave symbols and index 4 taking captions above it.
const Point<float> switchPositions[] = { { 312, 524 }, { 552, 524 }, { 792, 524 }, { 1032, 524 }, { 1182, 355 }, { 1332, 524 } };
// Top-left corners of 24 x 24 lamps; the LFO title rules in the upper section stop short of lamp
// 1.
const Point<float> lampPositions[] = { { 55, 531 }, { 1001, 225 } };
// Left edges of eleven 68-unit knobs, so each centre is x + 34.
constexpr float knobXs[] = { 78, 198, 318, 498, 618, 738, 858, 978, 1098, 1218, 1338 };
constexpr float knobY = 604.0f;
// Top-left corners of 48 x 48 small knobs, whose centres are 24 units in.
const Point<float> smallKnobPositions[] = { { 91, 776 }, { 91, 866 }, { 166, 866 }, { 286, 776 }, { 286, 866 }, { 481, 776 }, { 481, 866 },
                                            { 661, 776 }, { 736, 776 }, { 811, 776 }, { 961, 776 }, { 1036, 776 }, { 1111, 776 },
                                            { 961, 866 }, { 1036, 866 }, { 1111, 866 }, { 1261, 776 }, { 1336, 776 }, { 1411, 776 },
                                            { 1261, 866 }, { 1336, 866 } };
// Left edges of 44 x 61 vertical switches, all with their top at verticalSwitchY.
constexpr float verticalSwitchXs[] = { 365, 668, 743, 1418 };
constexpr float verticalSwitchY = 866.0f;
// Footer label areas; drawFooter sets a window around the preset area, and checkLayout keeps
// captions clear of both areas.
const Rect presetLabelBounds { 525.0f, 994.0f, 480.0f, 40.0f };
const Rect infoLabelBounds { 1080.0f, 994.0f, 400.0f, 40.0f };

// Where the fader cap's line sits at values 1 and 0 (see the fader's paint).
constexpr float faderLineTop = faderY + 28.0f;
// Ticks are spread between these two rows, 270 and 496, so one tenth of the scale is 22.6 units.
constexpr float faderLineBottom = faderY + 254.0f;
// previewFader draws the track from x + 30 to x + 36, so its centre is x + 33.
constexpr float faderTrackOffset = 33.0f;

// The knob pointers sweep +-133 degrees about 12 o'clock.
constexpr float knobSweep = 0.74f * pi;

//==============================================================================
float smoothStep (float edge0, float edge1, float x)
{
    // Hermite ease: t is clamped to 0..1 and mapped to 3t² - 2t³. With edges -8 and 8, x = 0 gives
    // t = 0.5 and a result of 0.5.
    const auto t = juce::jlimit (0.0f, 1.0f, (x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Signed distance from p to a rounded rectangle (negative inside).
float roundedRectDistance (Point<float> p, Rect r, float radius)
{
    // q measures how far p lies past the rectangle shrunk by the radius; the hypot term covers
    // points beyond a corner arc, and the min term gives negative depth inside. Example: a 100 x
    // 50 rect with radius 10, at its centre: qx = -40, qy = -15, so the result is -15 - 10 = -25,
    // the distance to the top edge.
    const auto c = r.getCentre();
    const auto qx = std::abs (p.x - c.x) - (r.getWidth() * 0.5f - radius);
    const auto qy = std::abs (p.y - c.y) - (r.getHeight() * 0.5f - radius);
    const auto outside = std::hypot (std::max (qx, 0.0f), std::max (qy, 0.0f));
    return outside + std::min (std::max (qx, qy), 0.0f) - radius;
}

// A soft shadow of a rounded rectangle, blended over what the image already holds.
void addSoftShadow (juce::Image& image, Rect shape, float radius, float softness, float maxAlpha)
{
    // Pixels are sampled at their centres. Alpha is maxAlpha at softness units inside the shape,
    // maxAlpha / 2 on its edge and zero at softness units outside it. Pixels that get no alpha are
    // left untouched, so transparent areas stay transparent, and overlaidWith blends the black
    // over whatever the pixel already holds.
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto d = roundedRectDistance ({ (float) x + 0.5f, (float) y + 0.5f }, shape, radius);
            const auto a = maxAlpha * (1.0f - smoothStep (-softness, softness, d));
            if (a > 0.0f)
                data.setPixelColour (x, y, data.getPixelColour (x, y).overlaidWith (Colour (0.0f, 0.0f, 0.0f, a)));
        }
}

// Fine grain around a base tone, the same for every run. One grain covers cell x cell pixels, so
// that the texture survives the editor's drawing of the face at half size.
void fillWithGrain (juce::Image& image, juce::Rectangle<int> area, Colour base, juce::int64 seed, int cell)
{
    // The fixed seed makes the sequence, and so the grain, repeat on every run. Each cell's offset
    // n is the sum of two values 0..2, minus 2, giving -2..+2 with 0 the most likely (3 of 9). The
    // same n shifts all three channels and is clamped to 0..255, and cells at the right or bottom
    // edge are cut to the area.
    juce::Random random (seed);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    for (int y = area.getY(); y < area.getBottom(); y += cell)
        for (int x = area.getX(); x < area.getRight(); x += cell)
        {
            const auto n = random.nextInt (3) + random.nextInt (3) - 2;
            const auto channel = [n] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) v + n); };
            const Colour c (channel (base.getRed()), channel (base.getGreen()), channel (base.getBlue()));
            for (int dy = 0; dy < cell && y + dy < area.getBottom(); ++dy)
                for (int dx = 0; dx < cell && x + dx < area.getRight(); ++dx)
                    data.setPixelColour (x + dx, y + dy, c);
        }
}

//==============================================================================
// Text is drawn as glyph outlines, placed by its ink box horizontally and by the cap height
// vertically, so that rows of captions share one baseline whatever letters they hold.
struct TextStyle
{
    // Typeface for the style; it is null when its font file could not be loaded.
    juce::Typeface::Ptr face;
    // Height of a capital H in design units, not the font height.
    float capHeight;
    float tracking; // extra space after each letter, design units
};

juce::Font fontFor (const TextStyle& style)
{
    // Measures an H at height 100; its outline sits above a baseline at y = 0, so the negated top
    // of its bounds is the cap height per 100. If the H rises 71 units, a capHeight of 10 needs a
    // font height of 10 × 100 / 71 ≈ 14.1.
    juce::Font probe (style.face);
    probe.setHeight (100.0f);
    juce::GlyphArrangement ga;
    ga.addLineOfText (probe, "H", 0.0f, 0.0f);
    Path p;
    ga.createPath (p);
    const auto capPer100 = -p.getBounds().getY();

    juce::Font font (style.face);
    font.setHeight (style.capHeight * 100.0f / capPer100);
    // The kerning factor is a fraction of the font height, so dividing tracking by the height
    // gives a fixed gap in design units.
    font.setExtraKerningFactor (style.tracking / font.getHeight());
    return font;
}

// Outline of the text with its baseline at y = 0, starting at x = 0.
Path textOutline (const juce::String& text, const TextStyle& style, float* advance = nullptr)
{
    // The font, including its H measurement, is rebuilt on every call.
    const auto font = fontFor (style);
    juce::GlyphArrangement ga;
    ga.addLineOfText (font, text, 0.0f, 0.0f);
    Path p;
    ga.createPath (p);
    // The advance is the font's string width, which textWithBoldLetter uses to place the next
    // glyphs after this text.
    if (advance != nullptr)
        *advance = font.getStringWidthFloat (text);
    return p;
}

// Selects which edge of the ink box, or its centre, lands on the given x.
enum class Align { left, centre, right };

// A piece of text and the bounds it was painted at, in design units, kept for checkLayout.
struct Caption
{
    juce::String text;
    Rect bounds;
};

// Wraps the Graphics and fonts so that every caption drawn through text or textWithBoldLetter is
// also recorded; the drawing functions below reach the Graphics through its public g.
class FacePainter
{
public:
    FacePainter (juce::Graphics& graphics, const Fonts& f) : g (graphics), fonts (f) {}

    // Frame titles, general captions and the bold mode letter, as cap height and tracking in
    // design units.
    TextStyle title() const { return { fonts.semiBold, 17.0f, 2.6f }; }
    TextStyle caption() const { return { fonts.medium, 10.0f, 1.1f }; }
    TextStyle boldLetter() const { return { fonts.semiBold, 10.0f, 1.1f }; }

    // Draws text whose cap height is centred on cy; returns its ink bounds.
    Rect text (const juce::String& s, const TextStyle& style, float x, float cy, Align align = Align::centre, Colour colour = printGrey)
    {
        // The path's baseline is at y = 0, so moving it down by cy + capHeight / 2 spans the cap
        // from cy - capHeight / 2 to cy + capHeight / 2; for a caption at cy = 236 the baseline
        // lands on 241.
        auto p = textOutline (s, style);
        const auto ink = p.getBounds();
        const auto dx = align == Align::left ? x - ink.getX() : align == Align::right ? x - ink.getRight() : x - ink.getCentreX();
        p.applyTransform (juce::AffineTransform::translation (dx, cy + style.capHeight * 0.5f));
        g.setColour (colour);
        g.fillPath (p);
        // The recorded bounds are the actual ink, so letters that dip below the baseline or rise
        // above the cap widen them.
        const auto placed = p.getBounds();
        captions.push_back ({ s, placed });
        return placed;
    }

    // A knob caption whose last letter (the synthesis mode) is set in bold.
    Rect textWithBoldLetter (const juce::String& s, float cx, float cy)
    {
        // Two paths are built so the last letter can use another weight. The head's advance places
        // the letter, the combined ink is centred on cx, and the same shift moves both parts.
        const auto head = s.dropLastCharacters (1);
        const auto letter = s.getLastCharacters (1);
        float headAdvance = 0.0f;
        auto headPath = textOutline (head, caption(), &headAdvance);
        auto letterPath = textOutline (letter, boldLetter());
        letterPath.applyTransform (juce::AffineTransform::translation (headAdvance, 0.0f));

        Path whole (headPath);
        whole.addPath (letterPath);
        const auto ink = whole.getBounds();
        const auto shift = juce::AffineTransform::translation (cx - ink.getCentreX(), cy + caption().capHeight * 0.5f);
        headPath.applyTransform (shift);
        letterPath.applyTransform (shift);

        g.setColour (printGrey);
        g.fillPath (headPath);
        g.fillPath (letterPath);
        // A hairline around the letter takes SemiBold up to a true bold.
        g.strokePath (letterPath, juce::PathStrokeType (0.55f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));

        // The recorded bounds are those of the filled outlines and do not include the hairline
        // stroke.
        whole.applyTransform (shift);
        const auto placed = whole.getBounds();
        captions.push_back ({ s, placed });
        return placed;
    }

    juce::Graphics& g;
    const Fonts& fonts;
    // Grows by one entry per text call, plus any entries pushed directly by callers; drawFaceInto
    // copies it out at the end.
    std::vector<Caption> captions;
};

//==============================================================================
void strokeLine (juce::Graphics& g, Point<float> a, Point<float> b, float width)
{
    // Uses whatever colour the Graphics currently holds.
    Path p;
    p.startNewSubPath (a);
    p.lineTo (b);
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Direction measured clockwise from 12 o'clock.
Point<float> polar (Point<float> centre, float radius, float angle)
{
    // Because y grows downward, angle 0 points up and angle π/2 points right: radius 10 at π/2
    // gives (cx + 10, cy).
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

// A frame whose top edge is interrupted by titles, with filled tabs between neighbouring titles.
void drawFrame (FacePainter& fp, Rect frame, const std::vector<std::pair<juce::String, float>>& titles)
{
    // Titles must be given left to right, and there must be at least one, since the outline starts
    // at the first gap and ends at the last.
    auto& g = fp.g;
    const auto top = frame.getY();
    const auto left = frame.getX(), right = frame.getRight(), bottom = frame.getBottom();
    constexpr float corner = 10.0f;
    constexpr float titlePad = 11.0f;

    std::vector<Rect> gaps;
    // Each title is painted first, and its ink widened by 11 units on each side becomes a break in
    // the top edge.
    for (const auto& [name, centreX] : titles)
        gaps.push_back (fp.text (name, fp.title(), centreX, top).expanded (titlePad, 0.0f));

    g.setColour (printGrey);
    Path edge;
    // The outline runs from the first gap leftward, down the left side, along the bottom, up the
    // right side and back to the last gap. Each corner is a quadratic curve whose control point is
    // the sharp corner 10 units away from its ends.
    edge.startNewSubPath (gaps.front().getX(), top);
    edge.lineTo (left + corner, top);
    edge.quadraticTo (left, top, left, top + corner);
    edge.lineTo (left, bottom - corner);
    edge.quadraticTo (left, bottom, left + corner, bottom);
    edge.lineTo (right - corner, bottom);
    edge.quadraticTo (right, bottom, right, bottom - corner);
    edge.lineTo (right, top + corner);
    edge.quadraticTo (right, top, right - corner, top);
    edge.lineTo (gaps.back().getRight(), top);
    g.strokePath (edge, juce::PathStrokeType (frameLine, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

    constexpr float tabHeight = 9.0f;
    // Between neighbouring titles the top line is replaced by a filled tab, 9 units tall and
    // centred on the line.
    for (size_t i = 0; i + 1 < gaps.size(); ++i)
    {
        const Rect tab { gaps[i].getRight(), top - tabHeight * 0.5f, gaps[i + 1].getX() - gaps[i].getRight(), tabHeight };
        g.fillRoundedRectangle (tab, 2.0f);
    }
}

// Short radial ticks around a knob over its sweep.
void drawKnobScale (juce::Graphics& g, Point<float> centre, float inner, float outer, int count, float width, float alpha)
{
    g.setColour (printGrey.withAlpha (alpha));
    for (int i = 0; i < count; ++i)
    {
        // The count ticks are spaced evenly from -knobSweep to +knobSweep, both ends included; 11
        // ticks are 26.6 degrees apart. count must be at least 2 for the step to be defined.
        const auto angle = -knobSweep + 2.0f * knobSweep * (float) i / (float) (count - 1);
        strokeLine (g, polar (centre, inner, angle), polar (centre, outer, angle), width);
    }
}

// One open period of a square wave, rising at the left edge and ending on a rising edge at the
// right, for stroking.
Path squareWaveSymbol (Rect r)
{
    Path p;
    p.startNewSubPath (r.getX(), r.getBottom());
    p.lineTo (r.getX(), r.getY());
    p.lineTo (r.getCentreX(), r.getY());
    p.lineTo (r.getCentreX(), r.getBottom());
    p.lineTo (r.getRight(), r.getBottom());
    p.lineTo (r.getRight(), r.getY());
    return p;
}

// Starts and ends at mid height, peaks at a quarter of the width and bottoms at three quarters.
Path triangleWaveSymbol (Rect r)
{
    Path p;
    p.startNewSubPath (r.getX(), r.getCentreY());
    p.lineTo (r.getX() + r.getWidth() * 0.25f, r.getY());
    p.lineTo (r.getX() + r.getWidth() * 0.75f, r.getBottom());
    p.lineTo (r.getRight(), r.getCentreY());
    return p;
}

//==============================================================================
void drawHeader (FacePainter& fp)
{
    auto& g = fp.g;

    // Maker's mark: a diamond holding a chevron, then the name in spaced light capitals.
    const Point<float> mark { 78.0f, 70.0f };
    Path diamond;
    diamond.addRoundedRectangle (-27.0f, -27.0f, 54.0f, 54.0f, 5.0f);
    // A square rotated 45 degrees about its own centre, which is the origin, and then moved to the
    // mark, so it stands on a corner.
    diamond.applyTransform (juce::AffineTransform::rotation (pi * 0.25f).translated (mark));
    g.setColour (logoLight);
    g.strokePath (diamond, juce::PathStrokeType (3.0f));

    Path chevron;
    chevron.startNewSubPath (mark.x - 17.0f, mark.y - 12.0f);
    chevron.lineTo (mark.x, mark.y + 16.0f);
    chevron.lineTo (mark.x + 17.0f, mark.y - 12.0f);
    g.strokePath (chevron, juce::PathStrokeType (5.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
    g.setColour (logoOrange);
    g.fillEllipse (mark.x - 3.5f, mark.y - 19.0f, 7.0f, 7.0f);

    g.setColour (logoLight.withAlpha (0.35f));
    // Faint vertical rule between the mark and the name.
    g.fillRect (136.0f, 46.0f, 1.5f, 48.0f);
    fp.text ("VELMONT WORKS", { fp.fonts.light, 17.0f, 7.5f }, 156.0f, 70.0f, Align::left, logoLight);

    // Product logo: orange bars of varying width above the name.
    constexpr float zoneLeft = 1166.0f, zoneRight = 1478.0f;
    // Bars fill the zone between these bounds, from 24 to 70 units down.
    constexpr float barTop = 24.0f, barBottom = 70.0f;
    // Alternating bar and gap widths, in units.
    const int pattern[] = { 3, 2, 1, 1, 2, 2, 4, 1, 1, 2, 2, 1, 1, 3, 3, 1, 1, 2, 2, 1, 4, 2, 1, 1, 2, 3,
                            1, 1, 3, 2, 1, 1, 2, 1, 1, 2, 4, 1, 1, 3, 2, 1, 1, 2, 3 };
    // The widths sum to 82 units, so one unit is 312 / 82 ≈ 3.8 design units and the pattern fills
    // the zone exactly. Even indices are bars and odd ones are gaps; 45 entries mean the pattern
    // begins and ends with a bar.
    int units = 0;
    for (auto p : pattern)
        units += p;
    const auto unit = (zoneRight - zoneLeft) / (float) units;
    g.setColour (logoOrange);
    auto x = zoneLeft;
    for (size_t i = 0; i < std::size (pattern); ++i)
    {
        const auto w = unit * (float) pattern[i];
        if (i % 2 == 0)
            g.fillRect (Rect (x, barTop, w, barBottom - barTop));
        x += w;
    }

    // The name spread to the width of the bars.
    TextStyle nameStyle { fp.fonts.regular, 21.0f, 0.0f };
    const auto naturalWidth = textOutline ("QUILLMERE", nameStyle).getBounds().getWidth();
    // A nine-letter word has eight gaps between letters, so adding the remaining width divided by
    // 8 to each gap stretches the ink to the width of the bars.
    nameStyle.tracking = (zoneRight - zoneLeft - naturalWidth) / 8.0f;
    fp.text ("QUILLMERE", nameStyle, (zoneLeft + zoneRight) * 0.5f, 93.0f, Align::centre, logoOrange);
}

void drawUpperSection (FacePainter& fp)
{
    auto& g = fp.g;
    const auto cap = fp.caption();

    // Titles are centred at these x values on the frame's top edge.
    drawFrame (fp, upperFrame,
               { { "OSC.MODE", 156.0f }, { "TUNE", 355.0f }, { "DECAY", 475.0f }, { "WIDTH", 595.0f }, { "SWEEP", 775.0f },
                 { "LFO", 1015.0f }, { "S/H", 1224.0f }, { "OUTPUT", 1372.0f } });

    // Mode letters, boxed, with leads fanning out to the dial's six pointer directions.
    constexpr float boxSize = 22.0f, boxX = 50.0f, firstBoxY = 268.0f, boxStep = 40.0f;
    // Six boxes 40 units apart, with centres at y = 279, 319 … 479, lettered A to F.
    for (int m = 0; m < 6; ++m)
    {
        // -145 degrees is about -2.53 rad. Mode 0 adds 2.5 and points nearly straight up, at about
        // -0.03; mode 5 adds -0.5 and points nearly straight down, at about -3.03. drawPreview
        // turns the dial by the same 2.5 - 0.6 m.
        const auto boxCentreY = firstBoxY + boxStep * (float) m + boxSize * 0.5f;
        g.setColour (printGrey);
        g.drawRoundedRectangle (Rect (boxX, boxCentreY - boxSize * 0.5f, boxSize, boxSize), 3.0f, 1.6f);
        fp.text (juce::String::charToString ((juce::juce_wchar) ('A' + m)), { fp.fonts.semiBold, 10.5f, 0.0f },
                 boxX + boxSize * 0.5f, boxCentreY);

        // The dial's pointer mark sits 145 degrees anticlockwise of 12 o'clock; mode m turns it by 2.5 - 0.6 m.
        const auto direction = -145.0f * pi / 180.0f + (2.5f - 0.6f * (float) m);
        const auto tickInner = polar (dialCentre, 66.0f, direction);
        const auto tickOuter = polar (dialCentre, 76.0f, direction);
        g.setColour (printGrey);
        strokeLine (g, tickInner, tickOuter, 2.4f);
        g.setColour (printGrey.withAlpha (0.75f));
        // Each lead runs 11 units right from the box to an elbow, then straight to the outer end
        // of its tick.
        const Point<float> start { boxX + boxSize + 3.0f, boxCentreY };
        const Point<float> elbow { boxX + boxSize + 14.0f, boxCentreY };
        Path lead;
        lead.startNewSubPath (start);
        lead.lineTo (elbow);
        lead.lineTo (tickOuter);
        g.strokePath (lead, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Scales behind the faders, ticks every tenth, longer at the ends and the middle.
    for (auto fx : faderXs)
    {
        const auto cx = fx + faderTrackOffset;
        // Eleven ticks: i = 0 sits at the value-1 end, i = 10 at the value-0 end, and i = 0, 5 and
        // 10 are major.
        for (int i = 0; i <= 10; ++i)
        {
            const auto y = faderLineTop + (faderLineBottom - faderLineTop) * (float) i / 10.0f;
            const auto major = i % 5 == 0;
            g.setColour (printGrey.withAlpha (major ? 0.85f : 0.5f));
            const auto half = major ? 24.0f : 17.0f;
            // Each tick is centred on its row: 48 units wide and 1.8 tall for major ticks, 34 wide
            // and 1.4 tall for the rest.
            g.fillRect (Rect (cx - half, y - (major ? 0.9f : 0.7f), 2.0f * half, major ? 1.8f : 1.4f));
        }
    }

    // Fader names under the SWEEP and LFO titles, joined by short rules (the LFO rule meets its lamp).
    constexpr float nameY = 236.0f;
    const auto sweepSpeed = fp.text ("SPEED", cap, faderXs[3] + faderTrackOffset, nameY);
    const auto sweepRange = fp.text ("RANGE", cap, faderXs[4] + faderTrackOffset, nameY);
    const auto lfoSpeed = fp.text ("SPEED", cap, faderXs[5] + faderTrackOffset, nameY);
    const auto lfoDepth = fp.text ("DEPTH", cap, faderXs[6] + faderTrackOffset, nameY);
    g.setColour (printGrey);
    const auto lamp = Rect (lampPositions[1].x, lampPositions[1].y, 24.0f, 24.0f);
    // Every rule stands 8 units clear of a name and 4 units clear of the lamp, and is centred 1.5
    // units thick on the caption row.
    g.fillRect (Rect (sweepSpeed.getRight() + 8.0f, nameY - 0.75f, sweepRange.getX() - sweepSpeed.getRight() - 16.0f, 1.5f));
    g.fillRect (Rect (lfoSpeed.getRight() + 8.0f, nameY - 0.75f, lamp.getX() - 4.0f - lfoSpeed.getRight() - 8.0f, 1.5f));
    g.fillRect (Rect (lamp.getRight() + 4.0f, nameY - 0.75f, lfoDepth.getX() - 8.0f - lamp.getRight() - 4.0f, 1.5f));

    // Position captions of the horizontal switches, off on the left.
    constexpr float gap = 7.0f;
    // The off caption is right-aligned 7 units left of the switch and the on caption is
    // left-aligned 7 units past its 84-unit width, both at mid height (y + 25 of 50).
    const auto beside = [&] (int index, const juce::String& off, const juce::String& on)
    {
        const auto p = switchPositions[index];
        fp.text (off, cap, p.x - gap, p.y + 25.0f, Align::right);
        fp.text (on, cap, p.x + 84.0f + gap, p.y + 25.0f, Align::left);
    };
    beside (0, "SOFT", "CLICK");
    beside (1, "FREE", "SYNC");
    beside (2, "UP", "DOWN");
    beside (5, "MONO", "POLY");

    {
        const auto p = switchPositions[3];
        const auto cy = p.y + 25.0f;
        g.setColour (printGrey);
        const juce::PathStrokeType waveStroke (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::square);
        g.strokePath (squareWaveSymbol ({ p.x - gap - 22.0f, cy - 5.0f, 22.0f, 10.0f }), waveStroke);
        g.strokePath (triangleWaveSymbol ({ p.x + 84.0f + gap, cy - 5.0f, 22.0f, 10.0f }), waveStroke);
        // The symbols are not text, so they are recorded by hand with a box one unit larger than
        // the 22 x 10 symbol, which lets checkLayout test them too.
        fp.captions.push_back ({ "square", { p.x - gap - 23.0f, cy - 6.0f, 24.0f, 12.0f } });
        fp.captions.push_back ({ "triangle", { p.x + 84.0f + gap - 1.0f, cy - 6.0f, 24.0f, 12.0f } });
    }

    {
        // Sample and hold: the captions stand above the switch's two ends.
        const auto p = switchPositions[4];
        // x + 21 and x + 63 are the quarter points of the 84-unit switch.
        fp.text ("OFF", cap, p.x + 21.0f, p.y - 12.0f);
        fp.text ("ON", cap, p.x + 63.0f, p.y - 12.0f);
    }

    // Left-aligned 10 units past the lamp's right edge and centred on its middle.
    fp.text ("TRIG.IND.", cap, lampPositions[0].x + 24.0f + 10.0f, lampPositions[0].y + 12.0f, Align::left);
}

void drawKnobRow (FacePainter& fp)
{
    auto& g = fp.g;
    constexpr float captionY = 697.0f;
    const char* plain[] = { "VELOCITY", "NOTE VEL.", "NOTE PITCH" };
    const char* modal[] = { "FREQ B", "MOD B", "FREQ C", "FREQ D", "EG D", "FREQ E", "MOD E", "FB E" };

    // Knob centres are 34 units in from knobXs and knobY; the first three captions are plain and
    // the other eight, one per entry of modal, get a bold last letter.
    for (int i = 0; i < 11; ++i)
    {
        const auto cx = knobXs[i] + 34.0f;
        drawKnobScale (g, { cx, knobY + 34.0f }, 37.0f, 41.5f, 11, 1.6f, 0.55f);
        if (i < 3)
            fp.text (plain[i], fp.caption(), cx, captionY);
        else
            fp.textWithBoldLetter (modal[i - 3], cx, captionY);
    }

    // The first three knobs shape every mode; the rest belong to one mode each.
    g.setColour (printGrey.withAlpha (0.4f));
    // The rule stands between the third knob (ending at 386) and the fourth (starting at 498).
    g.fillRect (Rect (441.0f, 606.0f, 1.5f, 98.0f));
}

void drawLowerSection (FacePainter& fp)
{
    auto& g = fp.g;
    const auto cap = fp.caption();

    drawFrame (fp, lowerFrame,
               { { "S/H", 152.0f }, { "LFO", 350.0f }, { "EXTRA", 505.0f }, { "ARPEGGIATOR", 760.0f },
                 { "EFFECTS", 1060.0f }, { "DELAY", 1364.0f } });

    // Faint dividers from 4 units below the frame top to 18 units above its bottom, separating the
    // titled groups.
    g.setColour (printGrey.withAlpha (0.35f));
    for (auto x : { 250.0f, 448.0f, 595.0f, 910.0f, 1210.0f })
        g.fillRect (Rect (x - 0.75f, lowerFrame.getY() + 4.0f, 1.5f, lowerFrame.getHeight() - 22.0f));

    for (const auto& p : smallKnobPositions)
        drawKnobScale (g, { p.x + 24.0f, p.y + 24.0f }, 27.0f, 30.5f, 11, 1.3f, 0.45f);

    constexpr float firstRowY = 842.0f;
    const std::pair<const char*, float> firstRow[] = { { "FILTER", 91 },     { "FILTER", 286 },   { "NOISE MIX", 481 },
                                                       { "SPEED", 661 },     { "REPEAT", 736 },   { "OCT", 811 },
                                                       { "FOLD", 961 },      { "DISTORT", 1036 }, { "REDUX", 1111 },
                                                       { "DELAY L", 1261 },  { "DELAY R", 1336 }, { "FB", 1411 } };
    // x + 24 is the centre of a small knob.
    for (const auto& [name, x] : firstRow)
        fp.text (name, cap, x + 24.0f, firstRowY);

    constexpr float secondRowY = 939.0f;
    // The +24 entries centre a caption under a small knob and the +22 entries centre one under a
    // 44-unit vertical switch.
    const std::pair<const char*, float> secondRow[] = { { "DECAY", 91 + 24 },   { "PITCH", 166 + 24 },  { "DECAY", 286 + 24 },
                                                        { "10X", 365 + 22 },    { "PITCHBEND", 481 + 24 }, { "SYNC", 668 + 22 },
                                                        { "ACTIVE", 743 + 22 }, { "HI-PASS", 961 + 24 }, { "LOW", 1036 + 24 },
                                                        { "HIGH", 1111 + 24 },  { "HIGH", 1261 + 24 },  { "MIX", 1336 + 24 },
                                                        { "SYNC", 1418 + 22 } };
    for (const auto& [name, x] : secondRow)
        fp.text (name, cap, x, secondRowY);
}

void drawFooter (FacePainter& fp)
{
    auto& g = fp.g;
    // A recessed window behind the preset name.
    const auto window = presetLabelBounds.expanded (6.0f, 1.0f);
    g.setColour (Colour::fromRGB (30, 30, 30));
    g.fillRoundedRectangle (window, 5.0f);
    g.setColour (Colour::fromRGB (22, 22, 22));
    g.drawRoundedRectangle (window.reduced (0.5f), 5.0f, 1.0f);
    g.setColour (Colour::fromRGB (64, 64, 64));
    g.fillRect (Rect (window.getX() + 5.0f, window.getBottom() + 0.5f, window.getWidth() - 10.0f, 1.0f));
}

void drawFaceInto (juce::Image& image, const Fonts& fonts, std::vector<Caption>* record)
{
    const auto s = pictureScale;
    const auto px = [s] (float v) { return juce::roundToInt (v * s); };
    // The grain is written pixel by pixel before any Graphics drawing, so everything drawn later
    // lands on top of it. Its cell equals pictureScale, so one grain is one design unit, and the
    // fixed seed makes the texture repeat on every run.
    fillWithGrain (image, { 0, px (headerBottom), image.getWidth(), px (footerTop) - px (headerBottom) }, panelTone, 0x5157, (int) pictureScale);

    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setColour (bandGrey);
    // The bands are filled in pixel coordinates, before the scale transform is added.
    g.fillRect (0, 0, image.getWidth(), px (headerBottom));
    g.fillRect (0, px (footerTop), image.getWidth(), image.getHeight() - px (footerTop));

    // From here on, all coordinates are design units.
    g.addTransform (juce::AffineTransform::scale (s));

    // Edges between the bands: a dark seam under the header and over the footer, a faint sheen on the bands.
    g.setColour (Colour::fromRGB (22, 21, 20));
    g.fillRect (Rect (0.0f, headerBottom, (float) canvasWidth, 1.0f));
    g.fillRect (Rect (0.0f, footerTop - 1.0f, (float) canvasWidth, 1.0f));
    g.setColour (Colour::fromRGB (58, 58, 58));
    g.fillRect (Rect (0.0f, 0.0f, (float) canvasWidth, 1.0f));
    g.fillRect (Rect (0.0f, footerTop, (float) canvasWidth, 1.0f));
    g.setGradientFill (juce::ColourGradient (Colour (0.0f, 0.0f, 0.0f, 0.35f), 0.0f, headerBottom + 1.0f,
                                             Colour (0.0f, 0.0f, 0.0f, 0.0f), 0.0f, headerBottom + 9.0f, false));
    g.fillRect (Rect (0.0f, headerBottom + 1.0f, (float) canvasWidth, 8.0f));

    // The sections paint in this order, so later ones draw over earlier ones.
    FacePainter fp (g, fonts);
    drawHeader (fp);
    drawUpperSection (fp);
    drawKnobRow (fp);
    drawLowerSection (fp);
    drawFooter (fp);

    // Passing a record pointer lets checkLayout collect the caption bounds from the very same
    // painting.
    if (record != nullptr)
        *record = fp.captions;
}

juce::Image makeImage (int w, int h, bool alpha = true)
{
    // Images are cleared on creation and use the software type, so BitmapData writes land directly
    // in the image's pixels.
    return juce::Image (alpha ? juce::Image::ARGB : juce::Image::RGB, w, h, true, juce::SoftwareImageType());
}

// The knob of a slide switch: a light grey disc with a soft top light.
void drawSwitchKnob (juce::Graphics& g, Point<float> centre, float radius)
{
    // A dark disc 2 units larger and 2.5 units lower acts as the drop shadow, then a top-light
    // gradient body, a dark rim and an inner ring 0.45 of the knob's diameter.
    g.setColour (Colour (0.0f, 0.0f, 0.0f, 0.45f));
    g.fillEllipse (Rect (radius * 2.0f + 2.0f, radius * 2.0f + 2.0f).withCentre (centre.translated (0.0f, 2.5f)));
    g.setGradientFill (juce::ColourGradient (Colour::fromRGB (226, 225, 221), centre.x, centre.y - radius,
                                             Colour::fromRGB (168, 167, 163), centre.x, centre.y + radius, false));
    g.fillEllipse (Rect (radius * 2.0f, radius * 2.0f).withCentre (centre));
    g.setColour (Colour::fromRGB (110, 109, 106));
    g.drawEllipse (Rect (radius * 2.0f, radius * 2.0f).withCentre (centre).reduced (0.6f), 1.2f);
    g.setColour (Colour::fromRGB (150, 149, 145));
    g.drawEllipse (Rect (radius * 0.9f, radius * 0.9f).withCentre (centre), 1.2f);
}

//==============================================================================
// Rough stand-ins for the widgets, for the preview only.
void previewKnob (juce::Graphics& g, Rect b, float p)
{
    // t is the stroke width and r the outer arc radius. Only the width sets the centre and radius,
    // so the 68 x 80 bounds keep the knob in their top 68-unit square.
    const auto t = 3.0f, r = std::floor (b.getWidth() / 2.0f) - 0.5f * t - 1.0f, r2 = r - 3.0f * t;
    const auto c = Point<float> (b.getX() + b.getWidth() * 0.5f, b.getY() + b.getWidth() * 0.5f);
    // p from 0 to 1 maps to -135 to +135 degrees clockwise from 12 o'clock; the grey track covers
    // the rest of the sweep and the orange arc covers the part already passed.
    const auto a = (1.5f * p - 0.75f) * pi;
    Path track, arc;
    track.addCentredArc (c.x, c.y, r, r, 0.0f, a, 0.75f * pi, true);
    arc.addCentredArc (c.x, c.y, r, r, 0.0f, -0.75f * pi, a, true);
    g.setColour (Colour ((juce::uint8) 102, 102, 102, (juce::uint8) 117));
    g.strokePath (track, juce::PathStrokeType (t));
    g.setColour (Colour::fromRGB (208, 90, 39));
    g.strokePath (arc, juce::PathStrokeType (t));
    g.setColour (printGrey);
    g.drawEllipse (Rect (2.0f * r2, 2.0f * r2).withCentre (c), t);
    Path pointer;
    // The pointer is a short segment pointing left, toward 9 o'clock, from the inner circle.
    // Rotating it by about -45 degrees at p = 0 and about +225 degrees at p = 1 lines it up with
    // the arc's two ends; k slightly adjusts both ends.
    pointer.addLineSegment ({ c.x - r2 - 0.5f * t + 0.01f * t, c.y, c.x - r2 + 10.0f, c.y }, t);
    const auto k = t / 300.0f;
    g.fillPath (pointer, juce::AffineTransform::rotation (((1.5f - 2.0f * k) * p - (0.25f - k)) * pi, c.x, c.y));
}

void previewSmallKnob (juce::Graphics& g, Rect b, float p)
{
    // Uses the same pointer geometry and rotation as previewKnob, without arcs.
    const auto t = 3.0f, r = 0.5f * b.getWidth() - 0.5f * t - 1.0f;
    const auto c = b.getCentre();
    const auto k = t / 300.0f;
    Path pointer;
    pointer.addLineSegment ({ c.x - r - 0.5f * t + 0.01f * t, c.y, c.x - r + 10.0f, c.y }, t);
    g.setColour (Colour::fromRGB (208, 90, 39));
    g.fillPath (pointer, juce::AffineTransform::rotation (((1.5f - 2.0f * k) * p - (0.25f - k)) * pi, c.x, c.y));
    g.setColour (printGrey);
    g.drawEllipse (Rect (2.0f * r, 2.0f * r).withCentre (c), t);
}

void previewFader (juce::Graphics& g, Rect b, float p, const juce::Image& cap)
{
    // A 289-unit-tall box gives bottom = 261 and span = 241, so p = 0.15 puts the track split at y
    // = 0.85 × 241 + 20 ≈ 224.9, with dark track above and orange below.
    const auto bottom = b.getHeight() - 28.0f, span = bottom - 20.0f;
    const auto y = (1.0f - p) * span + 20.0f;
    g.setColour (Colour::fromRGB (16, 16, 16));
    g.fillRoundedRectangle (b.getX() + 30.0f, b.getY() + 20.0f, 6.0f, y - 20.0f, 3.0f);
    g.setColour (Colour::fromRGB (208, 90, 39));
    g.fillRoundedRectangle (b.getX() + 30.0f, b.getY() + y, 6.0f, bottom - y, 3.0f);
    // The cap image is made at twice the design scale, so it is drawn at half its pixel size. For
    // y ≈ 224.9, destY = 241 × 224.9 / 257 + 10 - 16 ≈ 204.9, truncated to 204.
    const auto destY = (float) (int) (span * y / (span + 16.0f) + 10.0f - 16.0f);
    g.drawImage (cap, Rect (b.getX(), b.getY() + destY, (float) (cap.getWidth() / 2), (float) (cap.getHeight() / 2)));
}

void previewStrip (juce::Graphics& g, Point<float> at, const juce::Image& strip, bool on)
{
    // The strip holds two frames stacked vertically, off on top; the chosen frame is drawn at half
    // size, so a 168 x 100 frame becomes 84 x 50.
    const auto frameH = strip.getHeight() / 2;
    g.drawImage (strip, (int) at.x, (int) at.y, strip.getWidth() / 2, frameH / 2, 0, on ? frameH : 0, strip.getWidth(), frameH);
}

void previewLamp (juce::Graphics& g, Point<float> at, const juce::Image& backdrop, float glow)
{
    // The backdrop is drawn 1:1, as 24 design units. The red fades toward dark red as glow falls
    // from 1 to 0.
    g.drawImageAt (backdrop, (int) at.x, (int) at.y);
    g.setColour (Colour::fromRGB (218, 47, 47).interpolatedWith (Colour::fromRGB (55, 8, 8), 1.0f - glow));
    g.fillEllipse (at.x + 4.0f, at.y + 4.0f, 16.0f, 16.0f);
    g.setColour (Colour::fromRGB (21, 21, 21));
    g.drawEllipse (at.x + 3.0f, at.y + 3.0f, 18.0f, 18.0f, 4.0f);
}

const juce::Image& pictureNamed (const std::vector<Picture>& pictures, const juce::String& name)
{
    // A linear search by file name; when nothing matches, a reference to a static empty image is
    // returned.
    for (const auto& p : pictures)
        if (p.fileName == name)
            return p.image;
    static juce::Image none;
    return none;
}
} // namespace

//==============================================================================
Fonts loadFonts (const juce::File& resourcesDir)
{
    // A file that is missing or cannot be read yields a null typeface for that weight.
    const auto load = [&resourcesDir] (const char* name) -> juce::Typeface::Ptr
    {
        juce::MemoryBlock data;
        if (! resourcesDir.getChildFile (name).loadFileAsData (data))
            return nullptr;
        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    };
    // The four typefaces fill the Fonts aggregate in the order its fields are declared.
    return { load ("OpenSans-Light.ttf"), load ("OpenSans-Regular.ttf"), load ("OpenSans-Medium.ttf"), load ("OpenSans-SemiBold.ttf") };
}

juce::Image drawLampBackdrop()
{
    // An opaque 24 x 24 image with one-pixel grain and its own seed, matching a lamp's size in
    // design units.
    auto image = makeImage (24, 24, false);
    fillWithGrain (image, image.getBounds(), panelTone, 0x1a39, 1);
    return image;
}

juce::Image drawEditorFace (const Fonts& fonts)
{
    auto image = makeImage ((int) (canvasWidth * pictureScale), (int) (canvasHeight * pictureScale));
    drawFaceInto (image, fonts, nullptr);
    return image;
}

juce::Image drawDial()
{
    // 248 pixels square, drawn at 124 units in the preview.
    auto image = makeImage (248, 248);
    juce::Graphics g (image);
    const Point<float> c { 124.0f, 124.0f };

    // Rim of twenty rounded teeth.
    Path rim;
    constexpr int steps = 1440;
    for (int i = 0; i <= steps; ++i)
    {
        const auto angle = 2.0f * pi * (float) i / (float) steps;
        // The wave equals cos²(10a), so its square root is |cos(10a)|. The radius therefore runs
        // from 107 to 120 and peaks twenty times per turn; 1441 points close the loop back at the
        // start.
        const auto wave = 0.5f + 0.5f * std::cos (20.0f * angle);
        const auto r = 107.0f + 13.0f * std::sqrt (wave);
        const auto pt = polar (c, r, angle);
        if (i == 0)
            rim.startNewSubPath (pt);
        else
            rim.lineTo (pt);
    }
    rim.closeSubPath();
    g.setColour (Colour::fromRGB (17, 17, 17));
    g.fillPath (rim);

    g.setColour (Colour::fromRGB (29, 29, 29));
    g.fillEllipse (Rect (216.0f, 216.0f).withCentre (c));
    g.setColour (Colour::fromRGB (36, 36, 36));
    g.drawEllipse (Rect (214.0f, 214.0f).withCentre (c), 1.5f);

    g.setColour (Colour::fromRGB (14, 14, 14));
    g.drawEllipse (Rect (175.0f, 175.0f).withCentre (c), 2.0f);
    g.setColour (Colour::fromRGB (22, 22, 22));
    g.fillEllipse (Rect (172.0f, 172.0f).withCentre (c));

    // Pointer mark: 145 degrees anticlockwise from 12 o'clock, centred 63 pixels out.
    const auto direction = -145.0f * pi / 180.0f;
    // Running from radius 51 to 75 puts the mark's centre 63 pixels out, and its 9-pixel width
    // gives it rounded ends.
    g.setColour (Colour::fromRGB (228, 226, 220));
    strokeLine (g, polar (c, 51.0f, direction), polar (c, 75.0f, direction), 9.0f);
    return image;
}

juce::Image drawDialShadow()
{
    auto image = makeImage (282, 282);
    // Every pixel is set, so the image is opened write-only.
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    // The centre lies below the image's middle (148.5 against 141), so the shadow falls beneath
    // the dial. The falloff is elliptical, with radii of 116 and 110.5 pixels.
    const Point<float> centre { 144.0f, 148.5f };
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto dx = ((float) x + 0.5f - centre.x) / 116.0f;
            const auto dy = ((float) y + 0.5f - centre.y) / 110.5f;
            const auto d = std::sqrt (dx * dx + dy * dy);
            // Alpha is 89 of 255 out to 62% of the ellipse's radius, then eases to zero at its
            // edge.
            const auto a = 89.0f * (1.0f - smoothStep (0.62f, 1.0f, d));
            data.setPixelColour (x, y, Colour ((juce::uint8) 0, 0, 0, (juce::uint8) juce::roundToInt (a)));
        }
    return image;
}

juce::Image drawFaderCap()
{
    auto image = makeImage (160, 90);
    const Rect cap { 5.0f, 5.0f, 123.0f, 57.0f };
    // The shadow is blended into the cleared image first, offset 7 right and 9 down, and the body
    // is painted over it.
    addSoftShadow (image, cap.translated (7.0f, 9.0f), 8.0f, 8.0f, 0.55f);

    juce::Graphics g (image);
    g.setColour (Colour::fromRGB (28, 28, 28));
    g.fillRoundedRectangle (cap, 7.0f);
    g.setColour (Colour::fromRGB (44, 44, 44));
    // A lighter line along the top and a darker line along the bottom, both inset 7 pixels from
    // the rounded ends.
    g.fillRect (Rect (cap.getX() + 7.0f, cap.getY() + 1.0f, cap.getWidth() - 14.0f, 1.5f));
    g.setColour (Colour::fromRGB (20, 20, 20));
    g.fillRect (Rect (cap.getX() + 7.0f, cap.getBottom() - 2.5f, cap.getWidth() - 14.0f, 1.5f));
    g.setColour (Colour::fromRGB (225, 225, 225));
    // The light index line across the cap covers pixel rows 29 to 34.
    g.fillRect (5, 29, 123, 6);
    return image;
}

juce::Image drawSlideSwitch()
{
    auto image = makeImage (168, 200);
    const Rect track { 12.0f, 24.0f, 144.0f, 52.0f };
    // Each frame is drawn into its own 168 x 100 image because addSoftShadow writes over the whole
    // image it is given; the frames are then stacked into the strip, off on top.
    for (int frame = 0; frame < 2; ++frame)
    {
        const auto top = 100.0f * (float) frame;
        juce::Image frameImage = makeImage (168, 100);
        addSoftShadow (frameImage, track.translated (0.0f, 6.0f), 26.0f, 6.0f, 0.6f);
        {
            // This Graphics sits in its own scope so it is finished before frameImage is copied
            // into the strip.
            juce::Graphics g (frameImage);
            const auto on = frame == 1;
            g.setColour (on ? switchOrange : Colour::fromRGB (15, 15, 15));
            // A corner radius of 26 is half the 52-unit track height, which gives fully round
            // ends.
            g.fillRoundedRectangle (track, 26.0f);
            // Inner shade along the top of the slot.
            g.setGradientFill (juce::ColourGradient (Colour (0.0f, 0.0f, 0.0f, 0.35f), 0.0f, track.getY(),
                                                     Colour (0.0f, 0.0f, 0.0f, 0.0f), 0.0f, track.getY() + 12.0f, false));
            g.fillRoundedRectangle (track, 26.0f);
            // The knob sits 26 pixels in from the left end when off and from the right end when
            // on.
            drawSwitchKnob (g, { on ? track.getRight() - 26.0f : track.getX() + 26.0f, track.getCentreY() }, 21.0f);
        }
        juce::Graphics (image).drawImageAt (frameImage, 0, (int) top);
    }
    return image;
}

juce::Image drawSlideSwitchVertical()
{
    // Two 88 x 122 frames stacked vertically, off on top.
    auto image = makeImage (88, 244);
    // The editor shows these frames at 44 x 61 inside 60-unit bounds, so the last rows stay empty.
    const Rect track { 20.0f, 6.0f, 48.0f, 102.0f };
    for (int frame = 0; frame < 2; ++frame)
    {
        const auto on = frame == 1;
        juce::Image frameImage = makeImage (88, 122);
        addSoftShadow (frameImage, track.translated (0.0f, 4.0f), 24.0f, 4.5f, 0.6f);
        {
            juce::Graphics g (frameImage);
            // When on, the knob sits 24 pixels below the top of the slot; when off, 24 above its
            // bottom.
            const Point<float> knob { track.getCentreX(), on ? track.getY() + 24.0f : track.getBottom() - 24.0f };
            g.setColour (Colour::fromRGB (15, 15, 15));
            g.fillRoundedRectangle (track, 24.0f);
            if (on)
            {
                g.saveState();
                // When on, the orange fill is clipped to the part of the slot from the knob's
                // centre down.
                g.reduceClipRegion (Rect (track.getX(), knob.y, track.getWidth(), track.getBottom() - knob.y).toNearestInt());
                g.setColour (switchOrange);
                g.fillRoundedRectangle (track, 24.0f);
                g.restoreState();
            }
            // This gradient is horizontal and shades the 12 units at the slot's left edge.
            g.setGradientFill (juce::ColourGradient (Colour (0.0f, 0.0f, 0.0f, 0.3f), track.getX(), 0.0f,
                                                     Colour (0.0f, 0.0f, 0.0f, 0.0f), track.getX() + 12.0f, 0.0f, false));
            g.fillRoundedRectangle (track, 24.0f);
            drawSwitchKnob (g, knob, 19.0f);
        }
        juce::Graphics (image).drawImageAt (frameImage, 0, 122 * frame);
    }
    return image;
}

std::vector<Picture> drawAll (const Fonts& fonts)
{
    // These file names are the keys that pictureNamed and drawPreview look up.
    return { { "Background.png", drawLampBackdrop() },
             { "bg-100.png", drawEditorFace (fonts) },
             { "Dial.png", drawDial() },
             { "DialBlur.png", drawDialShadow() },
             { "Fader.png", drawFaderCap() },
             { "SlideSwitch.png", drawSlideSwitch() },
             { "SlideSwitchVertical.png", drawSlideSwitchVertical() } };
}

juce::Image drawPreview (const Fonts& fonts, const std::vector<Picture>& pictures, float scale)
{
    auto image = makeImage (juce::roundToInt (canvasWidth * scale), juce::roundToInt (canvasHeight * scale));
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.addTransform (juce::AffineTransform::scale (scale));
    // The face image has twice the pixels of the canvas and is drawn into the canvas rectangle.
    g.drawImage (pictureNamed (pictures, "bg-100.png"), Rect (0.0f, 0.0f, (float) canvasWidth, (float) canvasHeight));

    const auto& dial = pictureNamed (pictures, "Dial.png");
    g.drawImage (pictureNamed (pictures, "DialBlur.png"), modeDialBounds.withSize (141.0f, 141.0f));
    {
        juce::Graphics::ScopedSaveState state (g);
        // The dial turns about its own centre (62, 62) by the mode 1 angle, 2.5 - 0.6 = 1.9 rad,
        // and is then moved to the dial bounds.
        g.addTransform (juce::AffineTransform::rotation (2.5f - 0.6f * 1.0f, 62.0f, 62.0f).translated (modeDialBounds.getPosition()));
        g.drawImage (dial, Rect (0.0f, 0.0f, 124.0f, 124.0f));
    }

    for (size_t i = 0; i < std::size (faderXs); ++i)
        previewFader (g, { faderXs[i], faderY, 80.0f, 289.0f }, 0.15f + 0.1f * (float) i, pictureNamed (pictures, "Fader.png"));
    for (size_t i = 0; i < std::size (switchPositions); ++i)
        previewStrip (g, switchPositions[i], pictureNamed (pictures, "SlideSwitch.png"), i % 2 == 1);
    for (size_t i = 0; i < std::size (lampPositions); ++i)
        previewLamp (g, lampPositions[i], pictureNamed (pictures, "Background.png"), i == 0 ? 0.9f : 0.3f);
    for (size_t i = 0; i < std::size (knobXs); ++i)
        previewKnob (g, { knobXs[i], knobY, 68.0f, 80.0f }, (float) i / 10.0f);
    for (size_t i = 0; i < std::size (smallKnobPositions); ++i)
        previewSmallKnob (g, { smallKnobPositions[i].x, smallKnobPositions[i].y, 48.0f, 48.0f }, (float) (i % 5) / 4.0f);
    for (size_t i = 0; i < std::size (verticalSwitchXs); ++i)
        previewStrip (g, { verticalSwitchXs[i], verticalSwitchY }, pictureNamed (pictures, "SlideSwitchVertical.png"), i % 2 == 0);

    juce::Font labelFont (fonts.regular);
    labelFont.setHeight (36.0f);
    g.setFont (labelFont);
    g.setColour (Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.53f));
    // Sample label texts in a font 36 units tall.
    g.drawText ("BERLIN CLUB KICK", presetLabelBounds, juce::Justification::centred);
    g.drawText ("DECAY: 412 MS", infoLabelBounds, juce::Justification::centredRight);

    g.setColour (juce::Colours::white.withAlpha (0.5f));
    Path arrows;
    // Two arrow triangles at the footer's left and a faint triangle in the bottom-right corner.
    arrows.addTriangle (43.0f, 1005.0f, 25.0f, 1015.0f, 43.0f, 1025.0f);
    arrows.addTriangle (55.0f, 1005.0f, 73.0f, 1015.0f, 55.0f, 1025.0f);
    g.fillPath (arrows);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    Path handle;
    handle.addTriangle ((float) canvasWidth - 30.0f, (float) canvasHeight, (float) canvasWidth, (float) canvasHeight - 30.0f,
                        (float) canvasWidth, (float) canvasHeight);
    g.fillPath (handle);
    return image;
}

juce::StringArray checkLayout (const Fonts& fonts)
{
    auto scratch = makeImage ((int) (canvasWidth * pictureScale), (int) (canvasHeight * pictureScale));
    std::vector<Caption> captions;
    // The face is painted again, only to collect the bounds of every caption.
    drawFaceInto (scratch, fonts, &captions);

    // What the controls actually cover on the canvas.
    std::vector<std::pair<juce::String, Rect>> controls;
    controls.push_back ({ "mode dial", modeDialBounds.withSize (124.0f, 124.0f) });
    for (auto x : faderXs)
        controls.push_back ({ "fader", { x + 2.5f, faderY + 12.0f, 61.0f, 271.0f } });
    for (auto p : switchPositions)
        controls.push_back ({ "switch", { p.x, p.y, 84.0f, 50.0f } });
    for (auto p : lampPositions)
        controls.push_back ({ "lamp", { p.x, p.y, 24.0f, 24.0f } });
    for (auto x : knobXs)
        controls.push_back ({ "knob", { x, knobY, 68.0f, 68.0f } });
    for (auto p : smallKnobPositions)
        controls.push_back ({ "small knob", { p.x, p.y, 48.0f, 48.0f } });
    for (auto x : verticalSwitchXs)
        controls.push_back ({ "vertical switch", { x, verticalSwitchY, 44.0f, 61.0f } });
    controls.push_back ({ "preset label", presetLabelBounds });
    controls.push_back ({ "info label", infoLabelBounds });

    juce::StringArray problems;
    constexpr float clearance = 3.0f;
    // Each caption, grown by 3 units, is tested against every later caption, so each pair is
    // reported once; it is also tested against every control and against the canvas edges.
    for (size_t i = 0; i < captions.size(); ++i)
    {
        const auto b = captions[i].bounds.expanded (clearance);
        for (size_t j = i + 1; j < captions.size(); ++j)
            if (b.intersects (captions[j].bounds))
                problems.add ("caption " + captions[i].text + " touches caption " + captions[j].text);
        for (const auto& [name, area] : controls)
            if (b.intersects (area))
                problems.add ("caption " + captions[i].text + " touches " + name + " at " + area.toString());
        if (! Rect (0.0f, 0.0f, (float) canvasWidth, (float) canvasHeight).contains (captions[i].bounds))
            problems.add ("caption " + captions[i].text + " leaves the canvas");
    }

    // The two logo zones that open the About dialog must hold the logos.
    for (const auto& c : captions)
    {
        // The maker's name must end left of x = 450 and no lower than the header band at 140; the
        // product name must stay between x = 1150 and 1490 and end above y = 115.
        if (c.text == "VELMONT WORKS" && ! (c.bounds.getRight() < 450.0f && c.bounds.getBottom() <= 140.0f))
            problems.add ("maker's name leaves its zone: " + c.bounds.toString());
        if (c.text == "QUILLMERE" && ! (c.bounds.getX() >= 1150.0f && c.bounds.getRight() < 1490.0f && c.bounds.getBottom() <= 115.0f))
            problems.add ("product name leaves its zone: " + c.bounds.toString());
    }
    // An empty list means every check passed.
    return problems;
}
} // namespace artwork
