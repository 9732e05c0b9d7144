#include "PluginEditor.h"
#include "processor/PluginProcessor.h"

QuillmereAudioProcessorEditor::QuillmereAudioProcessorEditor (QuillmereAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setSize (765, 525);
}

void QuillmereAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (40, 40, 40));
}
