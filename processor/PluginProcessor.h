#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ParameterTable.h"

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

private:
    juce::String currentPresetName { "-----" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereAudioProcessor)
};
