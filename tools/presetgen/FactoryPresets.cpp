/*
 * Builds the factory preset table and the settings shared by all of its presets. Each preset is a
 * category, a name and a list of parameter ids with normalised values. The helpers in the
 * anonymous namespace turn real units (MIDI notes, milliseconds, hertz, decibels and semitones)
 * into those values. Every helper passes its result through limit, so an input past either end of
 * its range lands on 0 or 1 and never leaves the normalised range. Both functions build a new
 * vector on each call. The ids and names are string literals, so their pointers stay valid for the
 * whole program.
 */
#include "FactoryPresets.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Real units to normalised values, the inverses of the parameters' curves.
    double limit (double x) { return std::clamp (x, 0.0, 1.0); }

    // Base pitch of a voice as a MIDI note (24.6 to 123).
    double note (double midiNote) { return limit ((midiNote / 123.0 - 0.2) / 0.8); }

    // Mode letter A..F.
    double mode (char letter) { return (letter - 'A') * 0.2; }

    // Pitch sweep depth in semitones (0 to 44.5).
    double sweep (double semitones) { return limit (std::log2 (semitones / 44.5 * 31.0 + 1.0) / 5.0); }

    // Time in ms over which the pitch sweep's envelope falls by 60 dB (190 to 4740).
    double sweepTime (double ms)
    {
        // The inner step maps 190..4740 ms onto 0..1 on a log10 scale: 190 gives log10 1 = 0 and
        // 4740 gives log10 10 = 1. The outer step bends that again with log2 (7m + 1) / 3, which
        // also spans 0..1 because log2 8 = 3. For 600 ms: (410 / 4550) · 9 + 1 = 1.811, so m =
        // 0.258, and log2 (2.806) / 3 = 0.496.
        const double m = std::log10 ((ms - 190.0) / 4550.0 * 9.0 + 1.0);
        return limit (std::log2 (7.0 * m + 1.0) / 3.0);
    }

    // Time in ms over which a note falls by 60 dB (70 to 8070; 70 to 4570 in mode F).
    double decay (double ms, bool noiseMode = false)
    {
        // Mode F shortens the span, so 4570 ms rather than 8070 reaches the top. In the table,
        // true is passed only alongside mode ('F'), and every mode F preset passes it.
        const double span = noiseMode ? 4500.0 : 8000.0;
        // The log10 argument runs from 1 at 70 ms to 100 at the top of the span, so halving gives
        // 0..1. For 450 ms in a normal mode: 380 / 8000 · 99 + 1 = 5.70, log10 = 0.756, value
        // 0.378. For 200 ms in mode F: 130 / 4500 · 99 + 1 = 3.86, value 0.293.
        return limit (std::log10 ((ms - 70.0) / span * 99.0 + 1.0) / 2.0);
    }

    // Filter opening at full level, in Hz above the pitch-following cutoff (6000 Hz span, 2500
    // in mode F).
    double opening (double hz, bool noiseMode = false)
    {
        const double span = noiseMode ? 2500.0 : 6000.0;
        // This is the same shape with three decades: 0 Hz gives 0, and the full span gives log10
        // 1000 / 3 = 1. For 500 Hz in a normal mode: 500 / 6000 · 999 + 1 = 84.25, log10 = 1.926,
        // value 0.642. For 400 Hz in mode F the smaller span gives 160.8, and the value is 0.735.
        return limit (std::log10 (hz / span * 999.0 + 1.0) / 3.0);
    }

    // The mapping is linear over −40..+6 dB: −4 dB gives 36 / 46 = 0.783, and 0 dB gives 0.870.
    double level (double decibels) { return limit ((decibels + 40.0) / 46.0); }   // Output, Noise Mix
    // The mapping is linear over ±12 dB, with 0 dB at 0.5: +4 dB gives 0.667, and the ±12 dB used
    // by the hat presets land exactly on the ends.
    double shelf (double decibels) { return limit ((decibels + 12.0) / 24.0); }   // Fx Low, Fx High
    // Two decades cover 10..400 Hz: 25 Hz gives log10 (15 / 390 · 99 + 1) / 2 = 0.341, and 400 Hz,
    // the value every hat preset uses, reaches 1.
    double hiPass (double hz) { return limit (std::log10 ((hz - 10.0) / 390.0 * 99.0 + 1.0) / 2.0); }
    // Three decades cover 1000..192000 Hz: 16000 Hz gives log10 (15000 / 191000 · 999 + 1) / 3 =
    // 0.633.
    double redux (double hz) { return limit (std::log10 ((hz - 1000.0) / 191000.0 * 999.0 + 1.0) / 3.0); }
    // The extra division by 0.8 makes the two-decade curve reach 1 when its log part is 0.8, near
    // 410 ms, so any longer time clamps to 1. For 180 ms: log10 (150 / 970 · 99 + 1) / 2 = 0.606,
    // and divided by 0.8 that is 0.758. For 31 ms the result is only 0.026.
    double delayTime (double ms) { return limit (std::log10 ((ms - 30.0) / 970.0 * 99.0 + 1.0) / 2.0 / 0.8); }
    // The mapping is linear over −30..0 dB of feedback: −18 dB gives 0.4, and −6 dB gives 0.8.
    double delayFeedback (double decibels) { return limit ((decibels + 30.0) / 30.0); }
    // Two decades cover 400..16000 Hz: 6000 Hz gives log10 (5600 / 15600 · 99 + 1) / 2 = 0.781.
    double delayHigh (double hz) { return limit (std::log10 ((hz - 400.0) / 15600.0 * 99.0 + 1.0) / 2.0); }

    // The per-mode amounts in semitones, each around its own centre value K (0.5 K to 2 K).
    double amount (double semitones, double centre) { return limit ((std::log2 (semitones / centre) + 1.0) / 2.0); }
    // Each wrapper fixes a centre for amount: passing the centre itself gives 0.5, half of it
    // gives 0, double it gives 1, and anything beyond clamps. freqB and freqC share one centre.
    // freqD (12) gives (log2 (12 / 6.528) + 1) / 2 = 0.939. modB (19) sits just above half its
    // centre and gives about 0.0015.
    double freqB (double st) { return amount (st, 19.8); }
    double modB (double st) { return amount (st, 37.92); }
    double freqC (double st) { return amount (st, 19.8); }
    double freqD (double st) { return amount (st, 6.528); }
    double egD (double st) { return amount (st, 21.6); }
    double freqE (double st) { return amount (st, 18.88); }
    double modE (double st) { return amount (st, 27.0); }
    double fbE (double st) { return amount (st, 33.55); }

    // For SweepDirection, down is the higher value, 1, and up is 0; on and off are the two ends of
    // the switch parameters.
    constexpr double down = 1.0, up = 0.0, on = 1.0, off = 0.0;
}

// Returns the same four settings on every call; NoteVelocity is written as a raw normalised
// number. The preset generator applies these before a preset's own list, so a preset that names
// the same id wins, as PolyMode on does for the toms and NoteVelocity 0.5 does for Deep Sub Kick.
std::vector<PresetSetting> commonPresetSettings()
{
    return {
        { "ArpActive", off },
        { "SampleAndHold", off },
        { "NoteVelocity", 0.35 },
        { "PolyMode", off },
    };
}

// Builds the whole table anew on each call, and its order is the order in which the presets are
// generated. Each entry lists only the parameters it moves, and the rest keep the processor's
// defaults plus the common settings. Numbers written without a helper are already normalised:
// Width 1.0 and Tune 1.0 are the tops of their ranges, and the FxDistort, FxFold and DelayMix
// amounts are raw. Category and name also become the folder and file name, so two entries sharing
// both would write the same file.
std::vector<FactoryPreset> factoryPresets()
{
    // Worked values for the first preset follow. mode ('A') is 0, and each later letter adds 0.2,
    // so 'F' is 1.0. note (62) gives (62 / 123 − 0.2) / 0.8 = 0.380, and note (123) would equal
    // Tune 1.0. sweep (29) gives log2 (29 / 44.5 · 31 + 1) / 5 = 0.881. sweepTime (190) is the
    // shortest sweep time, 0.
    return {
        // --- Kicks - Hard: fast downward sweeps from high up, a click, saturation.
        { "Kicks - Hard", "Berlin Club Kick", {
            { "Mode", mode ('A') }, { "Tune", note (62) }, { "SweepRange", sweep (29) },
            { "SweepDirection", down }, { "SweepSpeed", sweepTime (190) }, { "Decay", decay (450) },
            { "Width", opening (500) }, { "FxDistort", 0.35 }, { "FxLow", shelf (4) },
            { "FxHiPass", hiPass (25) }, { "ClickMode", on }, { "Output", level (-4) } } },
        { "Kicks - Hard", "Gabber Stomp", {
            { "Mode", mode ('A') }, { "Tune", note (70) }, { "SweepRange", sweep (36) },
            { "SweepDirection", down }, { "SweepSpeed", sweepTime (190) }, { "Decay", decay (380) },
            { "Width", opening (900) }, { "FxDistort", 0.85 }, { "FxFold", 0.15 }, { "FxLow", shelf (6) },
            { "FxHigh", shelf (3) }, { "FxHiPass", hiPass (35) }, { "ClickMode", on }, { "Output", level (-9) } } },
        { "Kicks - Hard", "Industrial Thud", {
            { "Mode", mode ('D') }, { "Tune", note (40) }, { "XEgD", egD (21.6) }, { "XFreqD", freqD (12) },
            { "SweepRange", sweep (12) }, { "SweepDirection", down }, { "SweepSpeed", sweepTime (220) },
            { "Decay", decay (300) }, { "Width", opening (700) }, { "FxRedux", redux (16000) },
            { "FxDistort", 0.5 }, { "FxHigh", shelf (-3) }, { "NoiseMix", level (-28) },
            { "ClickMode", on }, { "Output", level (-2) } } },

        // --- Kicks - Soft: lower, longer and rounder, soft attack, little or no drive.
        { "Kicks - Soft", "Deep Sub Kick", {
            { "Mode", mode ('A') }, { "Tune", note (48) }, { "SweepRange", sweep (17) },
            { "SweepDirection", down }, { "SweepSpeed", sweepTime (260) }, { "Decay", decay (900) },
            { "Width", opening (80) }, { "FxLow", shelf (3) }, { "ClickMode", off }, { "Output", level (-3) },
            { "NoteVelocity", 0.5 } } },
        { "Kicks - Soft", "Round House Kick", {
            { "Mode", mode ('A') }, { "Tune", note (56) }, { "SweepRange", sweep (22) },
            { "SweepDirection", down }, { "SweepSpeed", sweepTime (200) }, { "Decay", decay (550) },
            { "Width", opening (250) }, { "FxDistort", 0.1 }, { "ClickMode", off }, { "Output", level (-3) } } },
        { "Kicks - Soft", "Lo-Fi Dusty Kick", {
            { "Mode", mode ('A') }, { "Tune", note (54) }, { "SweepRange", sweep (20) },
            { "SweepDirection", down }, { "SweepSpeed", sweepTime (210) }, { "Decay", decay (420) },
            { "Width", opening (300) }, { "FxRedux", redux (11000) }, { "FxHigh", shelf (-8) },
            { "NoiseMix", level (-30) }, { "ClickMode", off }, { "Output", level (-3) } } },

        // --- Snares: a pitched body with plenty of noise through a wide-open filter.
        { "Snares", "Tight Snare", {
            { "Mode", mode ('C') }, { "Tune", note (54.5) }, { "XFreqC", freqC (9.9) },
            { "SweepRange", sweep (5) }, { "SweepDirection", down }, { "SweepSpeed", sweepTime (190) },
            { "Decay", decay (160) }, { "Width", 1.0 }, { "NoiseMix", level (0) }, { "FxHigh", shelf (9) },
            { "FxHiPass", hiPass (120) }, { "ClickMode", on }, { "Output", level (-6) } } },
        { "Snares", "Fat Analog Snare", {
            { "Mode", mode ('A') }, { "Tune", note (52) }, { "SweepRange", sweep (7) },
            { "SweepDirection", down }, { "SweepSpeed", sweepTime (200) }, { "Decay", decay (260) },
            { "Width", opening (5200) }, { "NoiseMix", level (2) }, { "FxDistort", 0.3 },
            { "FxLow", shelf (2) }, { "FxHigh", shelf (6) }, { "FxHiPass", hiPass (80) },
            { "ClickMode", on }, { "Output", level (-6) } } },
        { "Snares", "Rim Shot", {
            { "Mode", mode ('B') }, { "Tune", note (72) }, { "XFreqB", freqB (19.8) }, { "XModB", modB (19) },
            { "Decay", decay (70) }, { "Width", 1.0 }, { "FxHiPass", hiPass (300) }, { "FxHigh", shelf (4) },
            { "ClickMode", on }, { "Output", level (-6) } } },

        // --- Claps: filtered noise, with short echoes for the spread of many hands.
        { "Claps", "Classic Clap", {
            { "Mode", mode ('F') }, { "Tune", note (96) }, { "Decay", decay (200, true) },
            { "Width", opening (400, true) }, { "FxHiPass", hiPass (400) }, { "FxHigh", shelf (3) },
            { "DelayLeft", delayTime (31) }, { "DelayRight", delayTime (37) }, { "DelayFb", delayFeedback (-18) },
            { "DelayMix", 0.55 }, { "DelayHigh", delayHigh (6000) }, { "ClickMode", on }, { "Output", level (3) } } },
        { "Claps", "Big Room Clap", {
            { "Mode", mode ('F') }, { "Tune", note (92) }, { "Decay", decay (420, true) },
            { "Width", opening (600, true) }, { "FxHiPass", hiPass (300) }, { "FxLow", shelf (-6) },
            { "FxHigh", shelf (4) }, { "FxDistort", 0.2 }, { "DelayLeft", delayTime (45) },
            { "DelayRight", delayTime (60) }, { "DelayFb", delayFeedback (-12) }, { "DelayMix", 0.5 },
            { "DelayHigh", delayHigh (5000) }, { "ClickMode", on }, { "Output", level (2) } } },
        { "Claps", "Snap Clap", {
            { "Mode", mode ('F') }, { "Tune", note (104) }, { "Decay", decay (110, true) },
            { "Width", opening (800, true) }, { "FxHiPass", hiPass (400) }, { "FxHigh", shelf (8) },
            { "ClickMode", on }, { "Output", level (-2) } } },

        // --- Hats - Closed: bright noise or metallic FM, high-passed, short.
        { "Hats - Closed", "Tight Closed Hat", {
            { "Mode", mode ('F') }, { "Tune", 1.0 }, { "Decay", decay (75, true) }, { "Width", 1.0 },
            { "FxHiPass", hiPass (400) }, { "FxHigh", shelf (12) }, { "FxLow", shelf (-12) },
            { "ClickMode", on }, { "Output", level (-13) } } },
        { "Hats - Closed", "Metallic Closed Hat", {
            { "Mode", mode ('E') }, { "Tune", note (100) }, { "XFreqE", freqE (31) }, { "XModE", modE (50) },
            { "XFbE", fbE (60) }, { "NoiseMix", level (-6) }, { "Decay", decay (90) }, { "Width", 1.0 },
            { "FxHiPass", hiPass (400) }, { "FxHigh", shelf (12) }, { "FxLow", shelf (-12) },
            { "ClickMode", on }, { "Output", level (-10) } } },
        { "Hats - Closed", "Lo-Fi Closed Hat", {
            { "Mode", mode ('F') }, { "Tune", note (118) }, { "Decay", decay (85, true) }, { "Width", 1.0 },
            { "FxRedux", redux (18000) }, { "FxHiPass", hiPass (400) }, { "FxHigh", shelf (6) },
            { "FxLow", shelf (-12) }, { "ClickMode", on }, { "Output", level (-8) } } },

        // --- Hats - Open: the same sources left ringing.
        { "Hats - Open", "Open Hat", {
            { "Mode", mode ('F') }, { "Tune", 1.0 }, { "Decay", decay (450, true) }, { "Width", 1.0 },
            { "FxHiPass", hiPass (400) }, { "FxHigh", shelf (12) }, { "FxLow", shelf (-12) },
            { "ClickMode", on }, { "Output", level (-13) } } },
        { "Hats - Open", "Sizzle Open Hat", {
            { "Mode", mode ('E') }, { "Tune", note (110) }, { "XFreqE", freqE (31) }, { "XModE", modE (54) },
            { "XFbE", fbE (67) }, { "NoiseMix", level (3) }, { "Decay", decay (700) }, { "Width", 1.0 },
            { "FxHiPass", hiPass (400) }, { "FxHigh", shelf (12) }, { "FxLow", shelf (-12) },
            { "ClickMode", on }, { "Output", level (-16) } } },
        { "Hats - Open", "Trashy Open Hat", {
            { "Mode", mode ('F') }, { "Tune", note (116) }, { "Decay", decay (550, true) }, { "Width", 1.0 },
            { "FxDistort", 0.6 }, { "FxRedux", redux (24000) }, { "FxHiPass", hiPass (400) },
            { "FxHigh", shelf (6) }, { "FxLow", shelf (-12) }, { "ClickMode", on }, { "Output", level (-10) } } },

        // --- Toms: pitched bodies with a gentle downward bend, played round-robin.
        { "Toms", "Low Tom", {
            { "Mode", mode ('A') }, { "Tune", note (46) }, { "SweepRange", sweep (6) },
            { "SweepDirection", down }, { "SweepSpeed", sweepTime (300) }, { "Decay", decay (520) },
            { "Width", opening (200) }, { "NoiseMix", level (-30) }, { "ClickMode", on },
            { "PolyMode", on }, { "Output", level (-3) } } },
        { "Toms", "Mid Tom", {
            { "Mode", mode ('A') }, { "Tune", note (52) }, { "SweepRange", sweep (6) },
            { "SweepDirection", down }, { "SweepSpeed", sweepTime (280) }, { "Decay", decay (430) },
            { "Width", opening (250) }, { "NoiseMix", level (-30) }, { "ClickMode", on },
            { "PolyMode", on }, { "Output", level (-3) } } },
        { "Toms", "High Tom", {
            { "Mode", mode ('A') }, { "Tune", note (58) }, { "SweepRange", sweep (6) },
            { "SweepDirection", down }, { "SweepSpeed", sweepTime (260) }, { "Decay", decay (360) },
            { "Width", opening (300) }, { "NoiseMix", level (-30) }, { "ClickMode", on },
            { "PolyMode", on }, { "Output", level (-3) } } },

        // --- Percussion: short pitched hits.
        { "Percussion", "Cowbell", {
            { "Mode", mode ('C') }, { "Tune", note (72.5) }, { "XFreqC", freqC (9.9) }, { "Decay", decay (280) },
            { "Width", opening (4000) }, { "FxHiPass", hiPass (200) }, { "FxDistort", 0.2 },
            { "ClickMode", on }, { "Output", level (-2) } } },
        { "Percussion", "Wood Block", {
            { "Mode", mode ('A') }, { "Tune", note (86) }, { "SweepRange", sweep (2) },
            { "SweepDirection", down }, { "Decay", decay (70) }, { "Width", opening (2000) },
            { "FxHiPass", hiPass (300) }, { "ClickMode", on }, { "Output", level (-3) } } },
        { "Percussion", "Conga", {
            { "Mode", mode ('A') }, { "Tune", note (64) }, { "SweepRange", sweep (3) },
            { "SweepDirection", down }, { "SweepSpeed", sweepTime (190) }, { "Decay", decay (300) },
            { "Width", opening (400) }, { "ClickMode", off }, { "PolyMode", on }, { "Output", level (-3) } } },
        { "Percussion", "Shaker", {
            { "Mode", mode ('F') }, { "Tune", note (116) }, { "Decay", decay (120, true) }, { "Width", 1.0 },
            { "FxHiPass", hiPass (400) }, { "FxHigh", shelf (6) }, { "FxLow", shelf (-12) },
            { "ClickMode", off }, { "Output", level (-2) } } },

        // --- FX: long sweeps, crushed blips and echoes.
        { "FX", "Laser Zap", {
            { "Mode", mode ('A') }, { "Tune", note (118) }, { "SweepRange", sweep (44.5) },
            { "SweepDirection", down }, { "SweepSpeed", sweepTime (600) }, { "Decay", decay (500) },
            { "Width", opening (2000) }, { "FxDistort", 0.3 }, { "DelayLeft", delayTime (180) },
            { "DelayRight", delayTime (240) }, { "DelayFb", delayFeedback (-9) }, { "DelayMix", 0.3 },
            { "ClickMode", on }, { "Output", level (-6) } } },
        { "FX", "Rising Sweep", {
            { "Mode", mode ('B') }, { "Tune", note (40) }, { "XModB", modB (25) }, { "SweepRange", sweep (36) },
            { "SweepDirection", up }, { "SweepSpeed", sweepTime (1500) }, { "Decay", decay (1500) },
            { "Width", opening (1500) }, { "ClickMode", off }, { "Output", level (-6) } } },
        { "FX", "Bit Crush Blip", {
            { "Mode", mode ('E') }, { "Tune", note (80) }, { "Decay", decay (150) }, { "Width", opening (3000) },
            { "FxRedux", redux (4000) }, { "DelayLeft", delayTime (120) }, { "DelayRight", delayTime (160) },
            { "DelayFb", delayFeedback (-6) }, { "DelayMix", 0.4 }, { "ClickMode", on }, { "Output", level (-6) } } },
    };
}
