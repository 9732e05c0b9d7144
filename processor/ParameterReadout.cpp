// The editor's read-out text of a parameter: the host text, except for four parameters whose
// meaning depends on other state (the ten-fold LFO switch and the two sync modes).

#include "PluginProcessor.h"
#include "engine/SyncDivision.h"

#include <cmath>

namespace
{
    juce::String lfoSpeedText (double hz, bool tenfold)
    {
        const float v = (float) (hz * (tenfold ? 10.0 : 1.0));
        return juce::String (v, v >= 10.0f ? 1 : 2, false) + " Hz";
    }

    juce::String arpSpeedText (float rate, bool synced)
    {
        if (synced)
            return SyncDivision (rate).toString();

        const float ms = (std::pow (10.0f, rate) - 1.0f) * 0.11111111f * 970.0f + 50.0f;
        // The stored rate comes from a parameter in 0..1; keep the conversion defined regardless.
        const int wholeMs = ms < 2.0e9f && ms > -2.0e9f ? (int) ms : 0;
        return juce::String (wholeMs) + " ms";
    }
}

juce::String QuillmereAudioProcessor::getParameterText (int index, float x)
{
    switch (index)
    {
        case 7:
            return lfoSpeedText (mapParameterValue ((double) x, 7), getParameterNormalised (28) > 0.5f);

        // These three come from the values last handed to the audio thread, not from the
        // arpeggiator's and the delay's own fields: those follow only when the next block runs,
        // and a host may keep a stopped instance without blocks.
        case 33:
            return arpSpeedText (latestValue (33), latestValue (34) >= 0.5f);

        case 42:
        case 43:
        {
            // As the engines take it: a time of 0 keeps the one they have.
            const float given = (float) mapParameterValue ((double) latestValue (index), index);
            const auto& delay = engines[0].delay;
            const float time = given > 0.0f ? given : (index == 42 ? delay.timeLeft : delay.timeRight).load();
            return StereoDelay::timeText (time, latestValue (47) >= 0.5f);
        }

        default:
            return parameterValueToText (x, index);
    }
}
