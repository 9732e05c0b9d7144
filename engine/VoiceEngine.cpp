#include "engine/VoiceEngine.h"

#include "engine/NonFinite.h"
#include "processor/ParameterTable.h"

#include <algorithm>
#include <cmath>

static_assert (VoiceEngine::numParameters == numParameters, "one stored value per parameter");

namespace
{
constexpr float oneOver99 = 0.01010101f;
constexpr float oneOver999 = 0.001001001f;
constexpr float oneOver9 = 0.11111111f;
constexpr float oneOver15 = 0.06666667f;
constexpr float oneOver31 = 0.032258064f;
constexpr float oneOver12 = 0.083333336f;

constexpr int modeF = 5;

// Retuned fast and far enough (an LFO at ten times its speed on the cutoff or the pitch, a steep
// sweep), the main pair can amplify its own ringing at every retuning until its state overflows.
// Short of that it may ring far past a fixed filter's level and settle. As a fixed filter its first
// stage stays below 10.7 (impulse-response sum 2.155 at Q 1.6, input below 4.95), and one retuning,
// however far (18.5 kHz straight down to 92 Hz is the worst), takes it to at most 1,335; beyond
// that, retunings are compounding. Rendered for 20 s each: 1,994 settings without the fast LFO
// peak at 187; of 8,000 random extreme settings, 133 overflowed, 125 more passed this bound (up to
// 5e19) before their note faded, and 18 passed 1,335 but stayed below it. The bound is 6 times what
// one retuning can reach and keeps the burst of a runaway below +71 dBFS.
constexpr float pairRunawayBound = 8192.0f;

inline float noteToFrequency (float note) noexcept
{
    return std::pow (2.0f, (note - 69.0f) * oneOver12) * 440.0f;
}

inline float oscillatorAtNote (WavetableOscillator& osc, float note) noexcept
{
    osc.setFrequency (noteToFrequency (note));
    return osc.getNextSample();
}

// The per-mode amounts scale a base depth in semitones by 2^(2x - 1): half at 0, double at 1.
inline float modeAmountFactor (double x) noexcept
{
    return std::pow (2.0f, static_cast<float> (2.0 * x - 1.0));
}

inline float decibelsToGain (double decibels) noexcept
{
    return std::pow (10.0f, static_cast<float> (decibels) * 0.05f);
}

template <typename T>
inline T clampValue (T v, T low, T high) noexcept
{
    return v < low ? low : (v > high ? high : v);
}
} // namespace

VoiceEngine::VoiceEngine (int engineNumber)
{
    mainFilter1.type = static_cast<int> (BiquadFilter::Type::lowPass);
    mainFilter2.type = static_cast<int> (BiquadFilter::Type::onePoleLowPass);

    for (auto* f : { &mainFilter1, &mainFilter2 })
    {
        f->setSampleRate (48000.0f);
        f->cutoff = 4000.0f;
        f->updateCoefficients();
    }

    randomSource.state = static_cast<uint32_t> (engineNumber);
    noiseSource.state = 0;

    lfoSmoother.cutoff = 15.0f;
    lfoSmoother.setQ (0.707f);
    lfoSmoother.type = static_cast<int> (BiquadFilter::Type::lowPass);
    lfoSmoother.updateCoefficients();

    outputLowPass.cutoff = 19000.0f;
    outputLowPass.setQ (1.0f);
    outputLowPass.type = static_cast<int> (BiquadFilter::Type::lowPass);
    outputLowPass.updateCoefficients();

    mainFilter1.setQ (1.6f);
    mainFilter2.setQ (1.6f);

    prepare (48000);
}

void VoiceEngine::prepare (int newSampleRate)
{
    sampleRate = newSampleRate;
    const auto rate = static_cast<float> (newSampleRate);

    osc1.setSampleRate (rate);
    osc2.setSampleRate (rate);
    lfoPhaseSource.setSampleRate (rate);

    // The main pair is designed for twice the running rate, so each stage acts at half the
    // cutoff written to it; this keeps the tracking cutoffs well clear of Nyquist.
    mainFilter1.setSampleRate (2.0f * rate);
    mainFilter2.setSampleRate (2.0f * rate);

    pitchEnvelope.setSampleRate (rate);
    ampEnvelope.setSampleRate (rate);
    clickEnvelope.setSampleRate (rate);

    lfoSmoother.setSampleRate (rate);
    outputLowPass.setSampleRate (rate);

    fx.prepare (newSampleRate);
    delay.prepare (newSampleRate);

    // Ascending order matters: DelaySync re-derives the times stored by DelayLeft/Right.
    for (int i = 0; i < numParameters; ++i)
        setParameter (i, static_cast<double> (parameterValues[i]));

    reset();

    clickEnvelope.setDecayMs (10.0f);
    clickEnvelope.softAttack = false;
}

void VoiceEngine::reset() noexcept
{
    osc1.phase = 0.0;
    osc2.phase = 0.0;
    lfoPhaseSource.phase = 0.0;

    mainFilter1.reset();
    mainFilter2.reset();

    pitchEnvelope.value = 0.0f;
    ampEnvelope.value = 0.0f;
    clickEnvelope.value = 0.0f;

    fx.reset();
    outputLowPass.reset();
}

void VoiceEngine::setParameter (int index, double x) noexcept
{
    if (index < 0 || index >= numParameters)
        return;

    parameterValues[index] = static_cast<float> (x);
    const double m = mapParameterValue (x, index);

    switch (index)
    {
        case 0: mode = static_cast<int> (m); break;
        case 1: tune = static_cast<float> (m); break;

        case 2:
        {
            decay = static_cast<float> (m);
            const float sh = sampleHoldOn ? sampleHoldValue : 0.0f;
            const float control = sh * shDecayAmount + decay;
            ampEnvelope.setDecayMs ((std::pow (10.0f, 2.0f * control) - 1.0f) * oneOver99 * 3500.0f + 70.0f);
            break;
        }

        case 3: width = static_cast<float> (m); break;

        case 4:
            pitchEnvelope.setDecayMs ((std::pow (10.0f, static_cast<float> (m)) - 1.0f) * oneOver9 * 4550.0f + 190.0f);
            break;

        case 5:
        {
            const float curve = (std::pow (2.0f, 5.0f * static_cast<float> (x)) - 1.0f) * oneOver31;
            sweepRange = static_cast<float> (static_cast<double> (curve) * 44.5);
            break;
        }

        case 6: sweepUp = x < 0.5; break;

        case 7:
            lfoSpeedHz = static_cast<float> (m);
            lfoPhaseSource.setFrequency (lfoSpeedHz * lfoSpeedMultiplier);
            break;

        case 8: lfoDepth = (std::pow (2.0f, 4.0f * static_cast<float> (x)) - 1.0f) * oneOver15; break;
        case 9: lfoTriangle = x >= 0.5; break;
        case 10: sampleHoldOn = x >= 0.5; break;
        case 11: outputGain = decibelsToGain (m); break;
        case 12: velocityLevel = static_cast<float> (x); break;
        case 13: noteVelocityAmount = static_cast<float> (x); break;
        case 14: notePitchAmount = static_cast<float> (x); break;

        case 15: freqB = static_cast<float> (static_cast<double> (modeAmountFactor (x)) * 19.8); break;
        case 16: modB = static_cast<float> (static_cast<double> (modeAmountFactor (x)) * 37.92); break;
        case 17: freqC = static_cast<float> (static_cast<double> (modeAmountFactor (x)) * 19.8); break;
        case 18: freqD = static_cast<float> (static_cast<double> (modeAmountFactor (x)) * 6.528); break;
        case 19: egD = static_cast<float> (static_cast<double> (modeAmountFactor (x)) * 21.6); break;
        case 20: freqE = static_cast<float> (static_cast<double> (modeAmountFactor (x)) * 18.88); break;
        case 21: modE = modeAmountFactor (x) * 27.0f; break;
        case 22: feedbackE = static_cast<float> (static_cast<double> (modeAmountFactor (x)) * 33.55); break;

        case 23: shFilterAmount = static_cast<float> (m); break;
        case 24: shDecayAmount = static_cast<float> (m); break;
        case 25: shPitchAmount = static_cast<float> (m); break;
        case 26: lfoFilterAmount = static_cast<float> (m); break;
        case 27: lfoDecayAmount = static_cast<float> (m); break;

        case 28:
            lfoSpeedMultiplier = x > 0.5 ? 10.0f : 1.0f;
            lfoPhaseSource.setFrequency (lfoSpeedMultiplier * lfoSpeedHz);
            break;

        case 29: noiseGain = decibelsToGain (m); break;
        case 30: pitchBendRange = static_cast<float> (m); break;

        case 36: fx.fold = static_cast<float> (x); break;
        case 37: fx.distortion = static_cast<float> (x); break;
        case 38: fx.reduxStep = static_cast<float> (m / static_cast<double> (sampleRate)); break;

        case 39:
            fx.highPassFilter.cutoff = static_cast<float> (m);
            fx.highPassFilter.updateCoefficients();
            break;

        case 40:
            fx.lowShelfFilter.setGainDecibels (static_cast<float> (m));
            fx.lowShelfFilter.updateCoefficients();
            break;

        case 41:
            fx.highShelfFilter.setGainDecibels (static_cast<float> (m));
            fx.highShelfFilter.updateCoefficients();
            break;

        case 42: delay.setDelayTimes (static_cast<float> (m), 0.0f); break;
        case 43: delay.setDelayTimes (0.0f, static_cast<float> (m)); break;
        case 44: delay.setFeedback (static_cast<float> (m)); break;

        case 45:
            delay.filterLeft.cutoff = static_cast<float> (m);
            delay.filterLeft.updateCoefficients();
            delay.filterRight.cutoff = static_cast<float> (m);
            delay.filterRight.updateCoefficients();
            break;

        case 46: delay.mix = static_cast<float> (x); break;

        case 47:
            delay.syncEnabled = x >= 0.5;
            delay.setDelayTimes (delay.timeLeft, delay.timeRight);
            break;

        case 49: retriggerLfo = m >= 0.5; break;

        case 50:
            pitchEnvelope.softAttack = m < 0.5;
            ampEnvelope.softAttack = m < 0.5;
            break;

        default: break; // arpeggiator and poly-mode indices: stored only
    }
}

void VoiceEngine::startNote (int note, float noteVelocity) noexcept
{
    const float r = randomSource.getNextSample();
    sampleHoldValue = r;
    const float sh = sampleHoldOn ? r : 0.0f;

    const float control = clampValue (decay + sh * shDecayAmount + lfoValue * lfoDecayAmount, 0.0f, 1.0f);

    clickEnvelope.trigger();

    const float scale = mode == modeF ? 4500.0f : 8000.0f;
    ampEnvelope.setDecayMs ((std::pow (10.0f, 2.0f * control) - 1.0f) * oneOver99 * scale + 70.0f);

    ampEnvelope.trigger();
    pitchEnvelope.trigger();

    if (retriggerLfo)
        lfoPhaseSource.phase = 0.0;

    velocity = noteVelocity;
    noteOffset = static_cast<float> (note - 60);
    meterLevel.store (1.0f, std::memory_order_relaxed);
}

void VoiceEngine::render (float* left, float* right, int numSamples) noexcept
{
    if (numSamples > maxBlockSize || numSamples <= 0)
        return;

    float level = meterLevel.load (std::memory_order_relaxed);
    level = static_cast<float> (static_cast<double> (level) - static_cast<double> (numSamples) * 0.00004);
    meterLevel.store (level < 0.0f ? 0.0f : level, std::memory_order_relaxed);

    // Every sample up to numSamples is written below, so the buffer needs no clearing.
    float buffer[maxBlockSize];
    float smoothedLfo = 0.0f;

    switch (mode)
    {
        case 0: smoothedLfo = renderVoice<0> (buffer, numSamples); break;
        case 1: smoothedLfo = renderVoice<1> (buffer, numSamples); break;
        case 2: smoothedLfo = renderVoice<2> (buffer, numSamples); break;
        case 3: smoothedLfo = renderVoice<3> (buffer, numSamples); break;
        case 4: smoothedLfo = renderVoice<4> (buffer, numSamples); break;
        case 5: smoothedLfo = renderVoice<5> (buffer, numSamples); break;
        default: smoothedLfo = renderVoice<-1> (buffer, numSamples); break;
    }

    lfoOutput.store (smoothedLfo, std::memory_order_relaxed);

    // A non-finite sample would stay in the effects' filters and the delay line for good. The
    // voice lets none through; should one still appear, it counts as silence and the state that
    // produced it starts again from silence.
    if (replaceNonFiniteWithZero (buffer, numSamples))
        clearVoiceFilters();

    fx.process (buffer, buffer, numSamples);

    const float gain = outputGain;
    for (int i = 0; i < numSamples; ++i)
        buffer[i] *= gain;

    if (replaceNonFiniteWithZero (buffer, numSamples))
    {
        fx.reset();
        fx.heldSample = 0.0f;
    }

    delay.process (buffer, left, right, numSamples);
}

void VoiceEngine::clearVoiceFilters() noexcept
{
    mainFilter1.reset();
    mainFilter2.reset();
    outputLowPass.reset();
}

// The per-sample voice, specialised per mode so the mode choice is made once per call.
// Returns the LFO smoother's output after the last sample. A Mode outside 0..5 (reachable
// only through values outside 0..1) renders no oscillator: the source is 0 plus noise mix.
template <int Mode>
float VoiceEngine::renderVoice (float* __restrict out, int numSamples) noexcept
{
    // Parameter-driven values do not change during one call (they are applied between calls).
    const double baseNote = (static_cast<double> (tune) * 0.8 + 0.2) * 123.0
                          + static_cast<double> (noteOffset * notePitchAmount)
                          + static_cast<double> (pitchBendRange * pitchBend);

    const float velocityCurve = (std::pow (10.0f, 2.0f * velocity) - 1.0f) * oneOver99;
    const float velocityGain = velocityCurve * noteVelocityAmount + (1.0f - noteVelocityAmount) * velocityLevel;

    const bool clickOn = ! ampEnvelope.softAttack;
    const float span = Mode == modeF ? 2500.0f : 6000.0f;
    const float sh = sampleHoldOn ? sampleHoldValue : 0.0f;
    const float shNote = sh * 24.0f * shPitchAmount;
    const float shFilter = sh * shFilterAmount;
    const bool up = sweepUp, triangle = lfoTriangle;
    const float range = sweepRange, depth = lfoDepth, noiseMix = noiseGain;
    const double lfoIncrement = static_cast<double> (lfoPhaseSource.phaseIncrement);

    float smoothed = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float p = pitchEnvelope.getNextSample();
        const float s = up ? 1.0f - p : -(1.0f - p);

        double phase = lfoPhaseSource.phase;
        float lfo;
        if (triangle)
        {
            const double t = phase < 0.5 ? 2.0 * phase : (phase - 1.0) * -2.0;
            lfo = static_cast<float> (t) * 2.0f - 1.0f;
        }
        else
        {
            lfo = phase < 0.5 ? -1.0f : 1.0f;
        }
        phase += lfoIncrement;
        if (phase >= 1.0)
            phase -= 1.0;
        lfoPhaseSource.phase = phase;
        lfoValue = lfo;
        smoothed = lfoSmoother.processSample (lfo);

        const double noteSum = baseNote
                             + static_cast<double> (s * range)
                             + static_cast<double> (lfo) * 20.5 * static_cast<double> (depth)
                             + static_cast<double> (shNote);
        const float n = clampValue (static_cast<float> (noteSum), 0.0f, 127.0f);

        const float a = ampEnvelope.getNextSample();
        const float c = clickEnvelope.getNextSample();
        const float w = noiseSource.getNextSample();
        const float amp = velocityGain * a;

        // Frequency of note n: the oscillator in most modes and the cutoff both use it.
        float noteFrequency = 0.0f;
        bool haveNoteFrequency = false;
        float u = 0.0f;

        if constexpr (Mode == 0)
        {
            noteFrequency = noteToFrequency (n);
            haveNoteFrequency = true;
            osc1.setFrequency (noteFrequency);
            u = osc1.getNextSample();
        }
        else if constexpr (Mode == 1)
        {
            noteFrequency = noteToFrequency (n);
            haveNoteFrequency = true;
            osc1.setFrequency (noteFrequency);
            const float s1 = osc1.getNextSample();
            u = oscillatorAtNote (osc2, s1 * modB + (n + freqB));
        }
        else if constexpr (Mode == 2)
        {
            noteFrequency = noteToFrequency (n);
            haveNoteFrequency = true;
            osc1.setFrequency (noteFrequency);
            const float s1 = osc1.getNextSample();
            u = s1 * 0.5f + oscillatorAtNote (osc2, n + freqC);
        }
        else if constexpr (Mode == 3)
        {
            const float rise = amp * egD;
            const float s1 = oscillatorAtNote (osc1, rise + n);
            u = s1 + oscillatorAtNote (osc2, (n + freqD) + rise);
        }
        else if constexpr (Mode == 4)
        {
            noteFrequency = noteToFrequency (n);
            haveNoteFrequency = true;
            osc1.setFrequency (noteFrequency);
            const float s1 = osc1.getNextSample();
            const float s2 = oscillatorAtNote (osc2, s1 * modE + (n + freqE) + feedbackE * lastOutputE);
            lastOutputE = s2;
            u = s2;
        }
        else if constexpr (Mode == modeF)
        {
            u = w;
        }

        if constexpr (Mode != modeF)
            u = u + w * noiseMix;

        if (clickOn)
            u = u + clampValue (100.0f * w, -1.0f, 1.0f) * c;

        // The coefficients follow the cutoff every fourth sample only; the cutoff itself is
        // needed only then.
        if ((i & 3) == 0)
        {
            const float opening = clampValue (shFilter + width + lfoFilterAmount * lfoValue, 0.0f, 1.0f);
            const float k = (std::pow (10.0f, 3.0f * opening) - 1.0f) * oneOver999;

            if (! haveNoteFrequency)
                noteFrequency = noteToFrequency (n);

            const double cutoffSum = static_cast<double> (k * (std::sqrt (amp) * amp * span))
                                   + static_cast<double> (noteFrequency) * 1.5 + 80.0;
            const float fc = std::min (static_cast<float> (cutoffSum), 18500.0f);

            mainFilter1.cutoff = fc;
            mainFilter2.cutoff = static_cast<float> (static_cast<double> (fc) * 1.05);
            mainFilter1.updateCoefficients();
            mainFilter2.updateCoefficients();
        }

        float v = mainFilter1.processSample (u);

        // Past the bound (or no longer finite) the pair is running away: it starts again from
        // silence, and so does the output stage that its last samples went into.
        if (! (std::fabs (v) <= pairRunawayBound))
        {
            v = 0.0f;
            clearVoiceFilters();
        }

        const float y = mainFilter2.processSample (v);
        out[i] = outputLowPass.processSample (y * amp);
    }

    return smoothed;
}
