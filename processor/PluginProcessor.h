#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "MidiLearnList.h"
#include "ParameterTable.h"
#include "PresetStore.h"
#include "StateReader.h"
#include "engine/Arpeggiator.h"
#include "engine/FirDecimator.h"
#include "engine/VoiceEngine.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class QuillmereAudioProcessor : public juce::AudioProcessor,
                                public juce::AudioProcessorParameter::Listener
{
public:
    QuillmereAudioProcessor();
    ~QuillmereAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    static juce::AudioProcessorValueTreeState::ParameterLayout
        createParameterLayout (juce::AudioProcessorParameter::Listener* listener);

    float getParameterNormalised (int index) const;

    juce::AudioProcessorValueTreeState parameters;

    // --- Engines, block processing and MIDI learn
    // Routes every value to the engines and the arpeggiator again, as if each had just changed.
    void pushAllParameters();
    // Has the engines' running state cleared (VoiceEngine::reset) without racing a block that
    // is being rendered: done at once when no block can be running, else by the audio thread
    // before its next chunk, after every parameter change made before this call.
    void requestEngineReset();
    // Last step of construction: the factory default preset, else the first preset there is.
    void loadFactoryDefaultPreset();

    // Note start on engines[voice] (0..3); audio thread.
    void triggerNote (int voice, int note, float velocity);
    void noteTriggerCallback (int voice, int note, float velocity);

    // Handles the events of the block being processed up to position (host samples) that are
    // not handled yet; processBlock empties the buffer when the block is done.
    void handleMidiChunk (juce::MidiBuffer& midi, int position);
    // One chunk (1..64 internal samples) of the arpeggiator and the engines.
    void renderChunk (float* left, float* right, int count);

    // MIDI learn. The first three are for the message thread, the last for the audio thread.
    void setMidiLearnPending (int parameterIndex);
    int findMidiLearnCc (int parameterIndex) const;
    void removeMidiLearn (int parameterIndex);
    void assignMidiLearnCc (int controllerNumber);

    static constexpr int numEngines = 4;
    static constexpr int renderCapacity = 131072;
    static constexpr int maxChunkSize = 64;

    // Touched by the audio thread only (and by the constructor, or while no block can run).
    // Other threads may read the atomic read-outs: each engine's meterLevel and lfoOutput,
    // engine 0's stored delay times, the arpeggiator's rate and syncEnabled.
    VoiceEngine engines[numEngines] { VoiceEngine (1), VoiceEngine (2), VoiceEngine (3), VoiceEngine (4) };
    Arpeggiator arpeggiator;
    FirDecimator decimatorLeft;
    FirDecimator decimatorRight;
    double oversamplingRatio = 1.0;
    MidiLearnList midiLearnMappings;
    std::atomic<int> pendingMidiLearnParameter { -1 };
    // --- end of engines, block processing and MIDI learn

    // --- State, presets and read-out
    // Loads <category>/<name>.xml from the preset folder as a state (setStateInformation);
    // false, changing nothing, when there is no such regular file (links followed), the names
    // would reach outside the preset folder, or the reader refuses the file (see StateReader.h).
    // A file that is merely not well-formed still answers true.
    bool loadPreset (juce::String category, juce::String name);
    // Writes the current state as <category>/<name>.xml and takes name as the program name;
    // changes nothing when the names would reach outside the preset folder or the file could
    // not be written.
    PresetSaveResult savePreset (juce::String category, juce::String name);
    // The editor's read-out text of parameter index at normalised value x (message thread).
    juce::String getParameterText (int index, float x);
    using juce::AudioProcessor::getParameterText;   // JUCE's deprecated overloads stay visible
    // Category of the current preset; set only by the editor's preset actions (message thread).
    juce::String currentPresetCategory;
    // --- end of state, presets and read-out

private:
    std::unique_ptr<float[]> renderBufferLeft;
    std::unique_ptr<float[]> renderBufferRight;

    juce::String currentPresetName { "-----" };

    // Parameter hand-over to the audio thread (see PluginProcessor.cpp).
    std::atomic<float> pendingParameterValues[numParameters];
    // Bits 0..50: parameters with a pending value; engineResetBit: an engine reset that lands
    // together with the values published in the same step.
    std::atomic<std::uint64_t> dirtyParameters { 0 };
    static constexpr std::uint64_t engineResetBit = std::uint64_t { 1 } << 63;
    // While a state restore runs, the changes it makes on its own thread are collected here and
    // published in one step at its end, with the engine reset.
    std::atomic<std::thread::id> stagingThread {};
    std::uint64_t stagedChanges = 0;
    std::atomic<bool> fullResetRequested { false };
    std::atomic<bool> enginesInUse { false };
    std::atomic<bool> hostPrepared { false };
    juce::RangedAudioParameter* parameterObjects[numParameters] {};
    juce::MidiBufferIterator midiCursor;
    juce::MidiBufferIterator midiEnd;

    // Takes the name and parameter values that a state text holds (see StateReader.h).
    void restoreState (const StateContent& content);

    float latestValue (int index) const noexcept { return pendingParameterValues[index].load (std::memory_order_relaxed); }
    void publishChanges (std::uint64_t bits);
    void beginStagedChanges();
    void endStagedChanges();
    void applyParameter (int index, float value);
    void applyPendingParameters();
    bool tryClaimEngines() noexcept;
    void releaseEngines() noexcept;
    void applyFromAnyThread();
    void resetEngines();
    void resetEnginesAndDecimators();
    void updateTempo();
    void renderPiece (juce::MidiBuffer& midi, float* outLeft, float* outRight, int numSamples, int offset);
    // Internal samples to render before reading numSamples host samples.
    int internalSamplesFor (int numSamples) const noexcept;
    // How much of the remaining block one piece takes: its internal samples must fit the
    // render buffers and, with what is unread, the decimator rings.
    int pieceLength (int remaining) const noexcept;
    void releaseHeldNote (int note);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereAudioProcessor)
};
