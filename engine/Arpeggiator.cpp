#include "Arpeggiator.h"

#include "SyncDivision.h"

#include <climits>
#include <cmath>

namespace
{
// The divisors are never below 1 by contract; a stray 0 must not become a division by zero.
inline int atLeastOne (int value) noexcept
{
    return value < 1 ? 1 : value;
}
} // namespace

Arpeggiator::Arpeggiator()
{
    heldNotes.reserve (maxHeldNotes);
}

void Arpeggiator::resetRun() noexcept
{
    stepIndex = 0;
    repeatIndex = 0;
    octaveIndex = 0;
    countdown = 0;
    running = false;
}

void Arpeggiator::process (int numSamples)
{
    if (! active)
    {
        // The count is read again after every call, in case the callback changes the list.
        for (size_t i = 0; i < heldNotes.size(); ++i)
        {
            const HeldNote held = heldNotes[i];
            dispatchNote (held.note, held.velocity);
        }

        if (! heldNotes.empty())
        {
            heldNotes.clear();
            // Ends the run as an empty list would when active: a note arriving together with
            // the switch to active then starts a fresh run instead of meeting a stale
            // stepIndex that may lie outside the new, shorter list.
            resetRun();
        }

        return;
    }

    bool stepNow = false;

    if (heldNotes.empty())
    {
        resetRun();
    }
    else if (! running)
    {
        countdown = stepLength;
        stepIndex = 0;
        repeatIndex = 0;
        octaveIndex = 0;
        running = true;
        stepNow = true;
    }
    else if (countdown <= 0)
    {
        countdown = stepLength;
        repeatIndex = (repeatIndex + 1) % atLeastOne (repeats);

        if (repeatIndex == 0)
        {
            stepIndex = (stepIndex + 1) % (int) heldNotes.size();

            if (stepIndex == 0)
                octaveIndex = (octaveIndex + 1) % atLeastOne (octaves);
        }

        stepNow = true;
    }

    if (stepNow)
    {
        if (stepIndex < 0 || stepIndex >= (int) heldNotes.size())
            stepIndex = 0;

        const HeldNote held = heldNotes[(size_t) stepIndex];
        const int note = held.note + 12 * octaveIndex;

        if (note >= 0)
            dispatchNote (note, held.velocity);
    }

    countdown -= numSamples;

    if (countdown < 0)
        countdown = 0;
}

void Arpeggiator::dispatchNote (int note, float velocity)
{
    const int voice = polyMode ? (voiceCounter + 1) % atLeastOne (voiceCount) : 0;
    voiceCounter = voice;
    noteCallback (voice, note, velocity);
}

void Arpeggiator::setRate (float normalisedSpeed) noexcept
{
    rate.store (normalisedSpeed, std::memory_order_relaxed);

    double samples;

    if (syncEnabled.load (std::memory_order_relaxed))
    {
        samples = SyncDivision (normalisedSpeed)
                      .getLengthInSamples (sampleRate, SyncDivision::toWholeBeatsPerMinute (bpm));
    }
    else
    {
        const float ms = (std::pow (10.0f, normalisedSpeed) - 1.0f) * 0.11111111f * 970.0f + 50.0f;
        samples = (double) ms * 0.001 * (double) sampleRate;
    }

    // Out-of-range speeds (negative, infinite, NaN) must not reach an undefined conversion.
    if (! (samples > 0.0))
        stepLength = 0;
    else if (samples >= (double) INT_MAX)
        stepLength = INT_MAX;
    else
        stepLength = (int) samples;
}
