#pragma once

#include <array>

// Where every control sits on the 1530 x 1050 design canvas and which parameter it drives.
// The editor's constructor walks this table in order, so a change of the skin edits data
// here, not code.
enum class ControlKind
{
    modeDial,
    fader,
    horizontalSwitch,
    light,
    knob,
    smallKnob,
    verticalSwitch
};

struct ControlPlacement
{
    ControlKind kind;
    int element;          // index into the editor's array of that kind
    int x, y, width, height;
    int parameterIndex;   // 0..50, or -1 for the lamps, which are bound to nothing
    int dragSensitivity;  // pixels for the full range; 0 keeps the widget's own
};

namespace controllayout
{
constexpr int canvasWidth = 1530;
constexpr int canvasHeight = 1050;

constexpr int noBinding = -1;

constexpr ControlPlacement dial (int x, int y, int parameter)
{
    return { ControlKind::modeDial, 0, x, y, 141, 141, parameter, 0 };
}

constexpr ControlPlacement fader (int element, int x, int parameter, int sensitivity = 0)
{
    return { ControlKind::fader, element, x, 242, 80, 289, parameter, sensitivity };
}

constexpr ControlPlacement hSwitch (int element, int x, int y, int parameter)
{
    return { ControlKind::horizontalSwitch, element, x, y, 84, 50, parameter, 0 };
}

constexpr ControlPlacement lamp (int element, int x, int y)
{
    return { ControlKind::light, element, x, y, 24, 24, noBinding, 0 };
}

constexpr ControlPlacement knob (int element, int x, int parameter)
{
    return { ControlKind::knob, element, x, 604, 68, 80, parameter, 0 };
}

constexpr ControlPlacement smallKnob (int element, int x, int y, int parameter)
{
    return { ControlKind::smallKnob, element, x, y, 48, 48, parameter, 0 };
}

constexpr ControlPlacement vSwitch (int element, int x, int parameter)
{
    return { ControlKind::verticalSwitch, element, x, 866, 50, 60, parameter, 0 };
}
} // namespace controllayout

// In construction order: the mode dial, then each group in array order.
inline constexpr std::array<ControlPlacement, 53> controlLayout {{
    controllayout::dial (132, 316, 0),

    controllayout::fader (0, 322, 1, 800), // Tune: fine control
    controllayout::fader (1, 442, 2),
    controllayout::fader (2, 562, 3),
    controllayout::fader (3, 682, 4),
    controllayout::fader (4, 802, 5),
    controllayout::fader (5, 922, 7),
    controllayout::fader (6, 1042, 8),
    controllayout::fader (7, 1339, 11),

    controllayout::hSwitch (0, 312, 524, 50),
    controllayout::hSwitch (1, 552, 524, 49),
    controllayout::hSwitch (2, 792, 524, 6),
    controllayout::hSwitch (3, 1032, 524, 9),
    controllayout::hSwitch (4, 1182, 355, 10),
    controllayout::hSwitch (5, 1332, 524, 48),

    controllayout::lamp (0, 55, 531),   // note activity
    controllayout::lamp (1, 1001, 225), // LFO, bipolar

    controllayout::knob (0, 78, 12),
    controllayout::knob (1, 198, 13),
    controllayout::knob (2, 318, 14),
    controllayout::knob (3, 498, 15),
    controllayout::knob (4, 618, 16),
    controllayout::knob (5, 738, 17),
    controllayout::knob (6, 858, 18),
    controllayout::knob (7, 978, 19),
    controllayout::knob (8, 1098, 20),
    controllayout::knob (9, 1218, 21),
    controllayout::knob (10, 1338, 22),

    controllayout::smallKnob (0, 91, 776, 23),
    controllayout::smallKnob (1, 91, 866, 24),
    controllayout::smallKnob (2, 166, 866, 25),
    controllayout::smallKnob (3, 286, 776, 26),
    controllayout::smallKnob (4, 286, 866, 27),
    controllayout::smallKnob (5, 481, 776, 29),
    controllayout::smallKnob (6, 481, 866, 30),
    controllayout::smallKnob (7, 661, 776, 33),
    controllayout::smallKnob (8, 736, 776, 31),
    controllayout::smallKnob (9, 811, 776, 32),
    controllayout::smallKnob (10, 961, 776, 36),
    controllayout::smallKnob (11, 1036, 776, 37),
    controllayout::smallKnob (12, 1111, 776, 38),
    controllayout::smallKnob (13, 961, 866, 39),
    controllayout::smallKnob (14, 1036, 866, 40),
    controllayout::smallKnob (15, 1111, 866, 41),
    controllayout::smallKnob (16, 1261, 776, 42),
    controllayout::smallKnob (17, 1336, 776, 43),
    controllayout::smallKnob (18, 1411, 776, 44),
    controllayout::smallKnob (19, 1261, 866, 45),
    controllayout::smallKnob (20, 1336, 866, 46),

    controllayout::vSwitch (0, 365, 28),
    controllayout::vSwitch (1, 668, 34),
    controllayout::vSwitch (2, 743, 35),
    controllayout::vSwitch (3, 1418, 47),
}};
