#include "PluginProcessor.h"
#include "GlobalSettings.h"
#include "editor/PluginEditor.h"
#include "engine/NonFinite.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    constexpr double internalSampleRate = 192000.0;
    // Handles every event still in the buffer after the last chunk.
    constexpr int positionAfterLastChunk = 999999;
    // A host rate below about 2.9 Hz would need more internal samples per host sample than a
    // piece of a block can hold.
    constexpr double maxOversamplingRatio = 65535.0;
    // Pushes into the decimators stay this far below the ring size, so they never reach
    // samples that are still unread.
    constexpr int maxInternalSamplesPerPiece = FirDecimator::ringSize - 2;

    float tempoAsFloat (double bpm) noexcept
    {
        // Keeps the narrowing defined for any double the host sends; NaN stays NaN.
        if (bpm > (double) std::numeric_limits<float>::max())
            return std::numeric_limits<float>::infinity();
        if (bpm < -(double) std::numeric_limits<float>::max())
            return -std::numeric_limits<float>::infinity();
        return (float) bpm;
    }
}

QuillmereAudioProcessor::QuillmereAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier (stateRootTag), createParameterLayout (this))
{
    // The engines, the arpeggiator and the decimators are built by their member initialisers,
    // in declaration order.
    for (int i = 0; i < numParameters; ++i)
    {
        pendingParameterValues[i].store (parameterDefaults[i], std::memory_order_relaxed);
        parameterObjects[i] = parameters.getParameter (parameterIds[i]);
    }

    renderBufferLeft.reset (new float[renderCapacity]);
    renderBufferRight.reset (new float[renderCapacity]);

    pushAllParameters();
    globalSettings.load();

    arpeggiator.noteCallback = [this] (int voice, int note, float velocity)
    {
        noteTriggerCallback (voice, note, velocity);
    };

    for (auto& engine : engines)
        engine.prepare ((int) internalSampleRate);

    arpeggiator.sampleRate = (int) internalSampleRate;
    arpeggiator.setRate (arpeggiator.rate.load (std::memory_order_relaxed));

    loadFactoryDefaultPreset();
}

QuillmereAudioProcessor::~QuillmereAudioProcessor()
{
    renderBufferLeft.reset();
    renderBufferRight.reset();
}

juce::AudioProcessorValueTreeState::ParameterLayout
    QuillmereAudioProcessor::createParameterLayout (juce::AudioProcessorParameter::Listener* listener)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int i = 0; i < numParameters; ++i)
    {
        auto parameter = std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { parameterIds[i], 1 },
            parameterNames[i],
            juce::NormalisableRange<float> (0.0f, 1.0f, 0.0001f, 1.0f, false),
            parameterDefaults[i],
            juce::String(),
            juce::AudioProcessorParameter::genericParameter,
            parameterTextFunction (i),
            nullptr);

        parameter->addListener (listener);
        layout.add (std::move (parameter));
    }

    return layout;
}

float QuillmereAudioProcessor::getParameterNormalised (int index) const
{
    return parameters.getParameter (parameterIds[index])->getValue();
}

const juce::String QuillmereAudioProcessor::getName() const { return "Quillmere"; }
double QuillmereAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool QuillmereAudioProcessor::acceptsMidi() const { return true; }
bool QuillmereAudioProcessor::producesMidi() const { return false; }
bool QuillmereAudioProcessor::isMidiEffect() const { return false; }
bool QuillmereAudioProcessor::hasEditor() const { return true; }
void QuillmereAudioProcessor::parameterGestureChanged (int, bool) {}

bool QuillmereAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannels() == 0 && layouts.getMainOutputChannels() == 2;
}

juce::AudioProcessorEditor* QuillmereAudioProcessor::createEditor()
{
    return new QuillmereAudioProcessorEditor (*this);
}

// --- Parameter routing and its hand-over to the audio thread ----------------------------------
//
// Engines and arpeggiator are written by one thread at a time, and while the host plays, by
// the audio thread alone. parameterValueChanged (any thread) only stores the value in the
// parameter's atomic slot and sets its bit in dirtyParameters; the audio thread takes the bits
// at the start of every block and before every chunk and routes the values in ascending index
// order (applyPendingParameters), so every change lands whole before the next chunk renders.
// While the host has not prepared the processor (construction, before prepareToPlay, after
// releaseResources) no block is due, and the changing thread routes the values itself. Both
// sides first claim enginesInUse with an exchange and never wait for it: a thread that finds it
// taken leaves its work pending for the holder, who looks again after releasing it; a block
// that finds it taken renders silence (only a host that processes an instance it has not
// prepared can cause that). An engine reset (requestEngineReset) is one more bit in the same
// word, served after the values taken with it; the host's reset is a flag served the same way.
// A state restore collects the changes it makes on its own thread and publishes them, with its
// reset, in one atomic step at its end, so no chunk renders half-restored engines. Other
// threads read only the engines' and the arpeggiator's atomic read-outs.

void QuillmereAudioProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    if (parameterIndex < 0 || parameterIndex >= numParameters)
        return;

    pendingParameterValues[parameterIndex].store (newValue, std::memory_order_relaxed);
    publishChanges (std::uint64_t { 1 } << parameterIndex);
}

void QuillmereAudioProcessor::publishChanges (std::uint64_t bits)
{
    if (stagingThread.load (std::memory_order_relaxed) == std::this_thread::get_id())
    {
        stagedChanges |= bits;
        return;
    }

    dirtyParameters.fetch_or (bits);

    if (! hostPrepared.load())
        applyFromAnyThread();
}

void QuillmereAudioProcessor::beginStagedChanges()
{
    stagedChanges = 0;
    stagingThread.store (std::this_thread::get_id());
}

void QuillmereAudioProcessor::endStagedChanges()
{
    stagingThread.store (std::thread::id());
    const auto bits = std::exchange (stagedChanges, 0);

    if (bits != 0)
        publishChanges (bits);
}

void QuillmereAudioProcessor::applyParameter (int index, float value)
{
    switch (index)
    {
        case 31: arpeggiator.repeats = (int) mapParameterValue (value, 31); break;
        case 32: arpeggiator.octaves = (int) mapParameterValue (value, 32); break;
        case 33: arpeggiator.setRate (value); break;
        case 34:
            arpeggiator.syncEnabled.store (value >= 0.5f, std::memory_order_relaxed);
            arpeggiator.setRate (arpeggiator.rate.load (std::memory_order_relaxed));
            break;
        case 35: arpeggiator.active = value >= 0.5f; break;
        case 48: arpeggiator.polyMode = value >= 0.5f; break;
        default:
            for (auto& engine : engines)
                engine.setParameter (index, (double) value);
            break;
    }
}

void QuillmereAudioProcessor::pushAllParameters()
{
    for (int i = 0; i < numParameters; ++i)
        parameterValueChanged (i, parameters.getParameter (parameterIds[i])->getValue());
}

void QuillmereAudioProcessor::requestEngineReset()
{
    publishChanges (engineResetBit);
}

bool QuillmereAudioProcessor::tryClaimEngines() noexcept
{
    return ! enginesInUse.exchange (true);
}

void QuillmereAudioProcessor::releaseEngines() noexcept
{
    enginesInUse.store (false);
}

void QuillmereAudioProcessor::applyPendingParameters()
{
    if (dirtyParameters.load (std::memory_order_relaxed) == 0)
        return;

    // One exchange takes everything published together, so a restore's values and its engine
    // reset land in the same chunk; the values go first, as the restore expects.
    const auto taken = dirtyParameters.exchange (0);

    for (auto dirty = taken & ~engineResetBit; dirty != 0; dirty &= dirty - 1)
    {
        const int i = __builtin_ctzll (dirty);
        applyParameter (i, pendingParameterValues[i].load (std::memory_order_relaxed));
    }

    if ((taken & engineResetBit) != 0)
        resetEngines();
}

void QuillmereAudioProcessor::applyFromAnyThread()
{
    while (tryClaimEngines())
    {
        if (fullResetRequested.exchange (false))
            resetEnginesAndDecimators();

        applyPendingParameters();
        releaseEngines();

        // A change that arrived while the claim was held found it taken and was left to us.
        if (dirtyParameters.load() == 0 && ! fullResetRequested.load())
            break;
    }
}

void QuillmereAudioProcessor::resetEngines()
{
    for (auto& engine : engines)
        engine.reset();
}

void QuillmereAudioProcessor::resetEnginesAndDecimators()
{
    resetEngines();
    decimatorLeft.reset();
    decimatorRight.reset();
}

void QuillmereAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // A rate that is not a positive number keeps the ratio the processor had.
    if (std::isfinite (sampleRate) && sampleRate > 0.0)
        oversamplingRatio = juce::jmin (internalSampleRate / sampleRate, maxOversamplingRatio);

    hostPrepared.store (true);
}

void QuillmereAudioProcessor::releaseResources()
{
    hostPrepared.store (false);
    applyFromAnyThread();
}

void QuillmereAudioProcessor::reset()
{
    // Runs while no block is processed; should a block hold the engines all the same, it
    // clears them itself before it renders.
    fullResetRequested.store (true);
    applyFromAnyThread();
}

// --- Note start ------------------------------------------------------------------------------

void QuillmereAudioProcessor::noteTriggerCallback (int voice, int note, float velocity)
{
    triggerNote (voice, note, velocity);
}

void QuillmereAudioProcessor::triggerNote (int voice, int note, float velocity)
{
    if (voice >= 0 && voice < numEngines)
        engines[voice].startNote (note, velocity);
}

// --- MIDI learn ------------------------------------------------------------------------------

void QuillmereAudioProcessor::setMidiLearnPending (int parameterIndex)
{
    pendingMidiLearnParameter.store (parameterIndex);
}

int QuillmereAudioProcessor::findMidiLearnCc (int parameterIndex) const
{
    return midiLearnMappings.findCc (parameterIndex);
}

void QuillmereAudioProcessor::removeMidiLearn (int parameterIndex)
{
    midiLearnMappings.remove (parameterIndex);
}

void QuillmereAudioProcessor::assignMidiLearnCc (int controllerNumber)
{
    // Taken and cleared in one step: a parameter armed meanwhile waits for the next controller.
    const int parameterIndex = pendingMidiLearnParameter.exchange (-1);

    if (parameterIndex >= 0 && parameterIndex < numParameters)
        midiLearnMappings.assign (parameterIndex, controllerNumber);
}

// --- Block processing ------------------------------------------------------------------------

int QuillmereAudioProcessor::internalSamplesFor (int numSamples) const noexcept
{
    // One sample more than the block reads, less what is still unread (negative when the reader
    // stands a rounding error past the writer). Where rounding, or a step below 1 with its
    // interpolation neighbour, leaves that short of what the read takes, render what it takes.
    const double ratio = oversamplingRatio;
    const double usual = (double) numSamples * ratio - decimatorLeft.unreadSamples() + 1.0;

    // Far more than a piece may hold (the block is then split): keep the conversion defined.
    if (! (usual < (double) renderCapacity))
        return renderCapacity;

    return juce::jmax ((int) usual, decimatorLeft.samplesNeededToRead (ratio, numSamples));
}

void QuillmereAudioProcessor::updateTempo()
{
    auto* head = getPlayHead();

    if (head == nullptr)
        return;

    const auto position = head->getPosition();

    if (! position.hasValue())
        return;

    // Any value passes on as it is; the sync lengths treat tempos below 1 bpm (NaN included)
    // as 1 bpm, so none reaches their integer conversions.
    const float tempo = tempoAsFloat (position->getBpm().orFallback (120.0));

    if (tempo != arpeggiator.bpm)
    {
        arpeggiator.bpm = tempo;
        arpeggiator.setRate (arpeggiator.rate.load (std::memory_order_relaxed));
    }

    for (auto& engine : engines)
    {
        auto& delay = engine.delay;

        if (tempo != delay.bpm)
        {
            delay.bpm = tempo;
            delay.setDelayTimes (delay.timeLeft.load (std::memory_order_relaxed),
                                 delay.timeRight.load (std::memory_order_relaxed));
        }
    }
}

void QuillmereAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();

    if (buffer.getNumChannels() < 2 || ! tryClaimEngines())
    {
        buffer.clear();
        midi.clear();
        return;
    }

    if (fullResetRequested.load (std::memory_order_relaxed) && fullResetRequested.exchange (false))
        resetEnginesAndDecimators();

    applyPendingParameters();
    updateTempo();

    midiCursor = midi.cbegin();
    midiEnd = midi.cend();

    auto* outLeft = buffer.getWritePointer (0);
    auto* outRight = buffer.getWritePointer (1);

    // Blocks whose internal samples would not fit the render buffers and the decimator rings
    // are rendered in consecutive pieces, each handled like a block of its own.
    int done = 0;

    do
    {
        const int piece = pieceLength (numSamples - done);
        renderPiece (midi, outLeft + done, outRight + done, piece, done);
        done += piece;
    }
    while (done < numSamples);

    // Nothing non-finite leaves the plug-in. The engines let none through; should one still
    // appear, it counts as silence and the rings that held it start again from silence.
    const bool leftNonFinite = replaceNonFiniteWithZero (outLeft, numSamples);
    const bool rightNonFinite = replaceNonFiniteWithZero (outRight, numSamples);

    if (leftNonFinite || rightNonFinite)
    {
        decimatorLeft.reset();
        decimatorRight.reset();
    }

    // Events after the last chunk's position act from the next block's first chunk.
    handleMidiChunk (midi, juce::jmax (positionAfterLastChunk, numSamples));

    for (int channel = 2; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    // Gives no memory back: the audio thread never frees.
    midi.clear();
    midiCursor = midiEnd = {};

    releaseEngines();

    if (! hostPrepared.load())
        applyFromAnyThread();
}

int QuillmereAudioProcessor::pieceLength (int remaining) const noexcept
{
    if (remaining <= 1 || internalSamplesFor (remaining) <= maxInternalSamplesPerPiece)
        return remaining;

    // The largest n whose internal samples stay within the limit.
    const double ratio = oversamplingRatio;
    const double limit = (double) maxInternalSamplesPerPiece;

    const double estimate = std::ceil ((limit + decimatorLeft.unreadSamples()) / ratio) - 1.0;
    int n = (int) juce::jlimit (1.0, (double) (remaining - 1), estimate);

    while (n > 1 && internalSamplesFor (n) > maxInternalSamplesPerPiece)
        --n;

    return n;
}

void QuillmereAudioProcessor::renderPiece (juce::MidiBuffer& midi, float* outLeft, float* outRight,
                                           int numSamples, int offset)
{
    const double ratio = oversamplingRatio;
    int needed = juce::jmin (internalSamplesFor (numSamples), renderCapacity);

    int sum = 0;
    int position = 0;

    while (needed > 0)
    {
        const int count = juce::jmin (needed, maxChunkSize);
        position = (int) ((double) count / ratio + (double) position);

        handleMidiChunk (midi, offset + position);
        applyPendingParameters();
        renderChunk (renderBufferLeft.get() + sum, renderBufferRight.get() + sum, count);

        needed -= count;
        sum += count;
    }

    decimatorLeft.pushSamples (renderBufferLeft.get(), sum);
    decimatorRight.pushSamples (renderBufferRight.get(), sum);

    decimatorLeft.readSamples (ratio, numSamples, outLeft);
    decimatorRight.readSamples (ratio, numSamples, outRight);
}

void QuillmereAudioProcessor::handleMidiChunk (juce::MidiBuffer& midi, int position)
{
    // The events of the buffer that processBlock is working through; those behind the cursor
    // count as removed. Taking them out of the buffer one chunk at a time could reallocate it
    // on the audio thread, so the buffer is emptied once, at the end of the block.
    juce::ignoreUnused (midi);

    for (; midiCursor != midiEnd; ++midiCursor)
    {
        const auto event = *midiCursor;

        if (event.samplePosition > position)
            break;

        // Channel messages only; longer ones (system exclusive) would have to be copied to
        // the heap and are of no use here.
        if (event.numBytes > 3)
            continue;

        const auto message = event.getMessage();

        if (message.isNoteOn (false))
        {
            const int note = message.getNoteNumber();
            auto& held = arpeggiator.heldNotes;
            const bool alreadyHeld = std::any_of (held.begin(), held.end(),
                                                  [note] (const HeldNote& h) { return h.note == note; });

            // Room for every note number was reserved; the check only keeps that promise.
            if (! alreadyHeld && held.size() < held.capacity())
                held.push_back ({ note, message.getFloatVelocity() });
        }
        else if (message.isNoteOff (true))
        {
            releaseHeldNote (message.getNoteNumber());
        }
        else if (message.isPitchWheel())
        {
            const float bend = (float) ((double) (message.getPitchWheelValue() - 8192) * 0.000122085);

            for (auto& engine : engines)
                engine.pitchBend = bend;
        }
        else if (message.isController())
        {
            const int controller = message.getControllerNumber();
            const float value = (float) message.getControllerValue() / 127.0f;

            if (pendingMidiLearnParameter.load (std::memory_order_relaxed) != -1)
                assignMidiLearnCc (controller);

            midiLearnMappings.forEachFollowing (controller, [this, value] (int parameterIndex)
            {
                parameterObjects[parameterIndex]->setValueNotifyingHost (value);
            });
        }
    }
}

void QuillmereAudioProcessor::releaseHeldNote (int note)
{
    auto& held = arpeggiator.heldNotes;

    if (held.empty())
        return;

    auto indexOf = [&held] (int n)
    {
        for (size_t i = 0; i < held.size(); ++i)
            if (held[i].note == n)
                return (int) i;
        return -1;
    };

    const int step = arpeggiator.stepIndex;
    const int currentNote = (step >= 0 && step < (int) held.size()) ? held[(size_t) step].note : -1;
    const bool hadCurrent = step >= 0 && step < (int) held.size();

    const int released = indexOf (note);

    if (released >= 0)
        held.erase (held.begin() + released);

    if (hadCurrent)
    {
        const int newIndex = indexOf (currentNote);

        if (newIndex >= 0)
            arpeggiator.stepIndex = newIndex;
    }

    if (held.empty())
    {
        arpeggiator.stepIndex = 0;
        arpeggiator.repeatIndex = 0;
        arpeggiator.octaveIndex = 0;
        arpeggiator.countdown = 0;
        arpeggiator.running = false;
    }
    else if (arpeggiator.stepIndex >= (int) held.size())
    {
        arpeggiator.stepIndex = (int) held.size() - 1;
    }
}

void QuillmereAudioProcessor::renderChunk (float* left, float* right, int count)
{
    float engineLeft[2 * maxChunkSize];
    float engineRight[2 * maxChunkSize];

    count = juce::jlimit (0, 2 * maxChunkSize, count);

    std::fill (left, left + count, 0.0f);
    std::fill (right, right + count, 0.0f);

    arpeggiator.process (count);

    const int numActive = arpeggiator.polyMode ? numEngines : 1;

    for (int e = 0; e < numActive; ++e)
    {
        engines[e].render (engineLeft, engineRight, count);

        for (int i = 0; i < count; ++i)
        {
            left[i] += engineLeft[i];
            right[i] += engineRight[i];
        }
    }
}


juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuillmereAudioProcessor();
}
