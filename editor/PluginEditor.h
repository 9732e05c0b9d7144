#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuillmereAudioProcessor;

// Placeholder window until the skinned editor lands.
class QuillmereAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit QuillmereAudioProcessorEditor (QuillmereAudioProcessor&);
    void paint (juce::Graphics&) override;

private:
    QuillmereAudioProcessor& processor;
};
