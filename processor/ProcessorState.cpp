// Host state, the single program and the factory default preset.

#include "PluginProcessor.h"
#include "PresetStore.h"
#include "XmlNestingGuard.h"
#include "editor/PluginEditor.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace
{
    // A stored parameter value: a decimal number, optionally with an exponent, as JUCE writes
    // it (surrounding blanks and a leading plus sign tolerated). Nothing for anything else.
    std::optional<double> readStoredValue (const juce::var& stored)
    {
        auto text = stored.toString().trim();

        if (text.startsWithChar ('+'))
            text = text.substring (1);

        const auto utf8 = text.toStdString();
        const char* const end = utf8.data() + utf8.size();
        double value = 0.0;
        const auto result = std::from_chars (utf8.data(), end, value);

        if (result.ec != std::errc() || result.ptr != end || ! std::isfinite (value))
            return std::nullopt;

        return value;
    }

    // Exactly the text that getXmlFromBinary hands to the parser: the magic "VC2!", a positive
    // length word, and no more text than the blob holds. Empty when the framing is wrong.
    juce::String stateBlobText (const void* data, int sizeInBytes)
    {
        constexpr juce::uint32 magic = 0x21324356;

        if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
            return {};

        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (length <= 0)
            return {};

        return juce::String::fromUTF8 (static_cast<const char*> (data) + 8, juce::jmin (sizeInBytes - 8, length));
    }
}

bool QuillmereAudioProcessor::isStateBlobSafeToParse (const void* data, int sizeInBytes)
{
    return isXmlSafeToParse (stateBlobText (data, sizeInBytes), maxStateXmlNesting);
}

int QuillmereAudioProcessor::getNumPrograms() { return 1; }
int QuillmereAudioProcessor::getCurrentProgram() { return 0; }
void QuillmereAudioProcessor::setCurrentProgram (int) {}

const juce::String QuillmereAudioProcessor::getProgramName (int)
{
    return currentPresetName;
}

void QuillmereAudioProcessor::changeProgramName (int, const juce::String& newName)
{
    currentPresetName = newName;

    if (auto* editor = dynamic_cast<QuillmereAudioProcessorEditor*> (getActiveEditor()))
        editor->updatePresetLabel();
}

void QuillmereAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();
    auto xml = state.createXml();

    if (xml == nullptr)
        return;

    auto* presetName = new juce::XmlElement ("PresetName");
    presetName->addTextElement (getProgramName (0));
    xml->addChildElement (presetName);

    copyXmlToBinary (*xml, destData);
}

void QuillmereAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Everything the restore changes reaches the audio thread in one step at the end, so no
    // chunk renders from a mix of old and new values or before the engines' reset.
    struct StagedRestore
    {
        QuillmereAudioProcessor& p;
        explicit StagedRestore (QuillmereAudioProcessor& o) : p (o) { p.beginStagedChanges(); }
        ~StagedRestore() { p.endStagedChanges(); }
    } staged (*this);

    // Text that the parser cannot take safely (see XmlNestingGuard.h) counts as malformed.
    std::unique_ptr<juce::XmlElement> xml;

    if (data != nullptr && sizeInBytes > 0 && isStateBlobSafeToParse (data, sizeInBytes))
        xml = getXmlFromBinary (data, sizeInBytes);

    if (xml != nullptr)
    {
        if (auto* presetName = xml->getChildByName ("PresetName"))
        {
            const auto name = presetName->getAllSubText();

            // Any further name elements go too: left in the parameter tree they would be saved
            // ahead of the real name and win at the next restore.
            while (auto* element = xml->getChildByName ("PresetName"))
                xml->removeChildElement (element, true);

            changeProgramName (0, name);
        }

        const auto type = parameters.state.getType();

        if (xml->hasTagName (type.toString()))
        {
            auto tree = juce::ValueTree::fromXml (*xml);

            // The root tag matches ignoring case; the tree keeps its own spelling so that the
            // next save writes "Quillmere" again.
            if (tree.getType() != type)
            {
                juce::ValueTree renamed (type);
                renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
                tree = renamed;
            }

            // Values are read here rather than by JUCE's lenient number parser: a value that
            // reads as NaN would pass the range limiting unchanged and reach the engines, and
            // damaged exponents overflow inside that parser. A parameter whose value is not a
            // finite number takes its default, as if its entry were missing.
            for (auto child : tree)
            {
                if (! child.hasProperty ("value"))
                    continue;

                if (const auto value = readStoredValue (child.getProperty ("value")))
                    child.setProperty ("value", *value, nullptr);
                else
                    child.removeProperty ("value", nullptr);
            }

            parameters.replaceState (tree);
        }
    }

    // Every value goes to the engines again, changed or not, then the engines start from
    // silence. Both travel through the audio thread's hand-over (published together when
    // `staged` ends): nothing here writes engine state that a block may be rendering with, and
    // nothing waits for the audio thread.
    pushAllParameters();
    requestEngineReset();
}

void QuillmereAudioProcessor::loadFactoryDefaultPreset()
{
    if (loadPreset ("Kicks - Hard", "Berlin Club Kick"))
        return;

    const auto category = getPresetCategories()[0];
    const auto name = getPresetNames (category)[0];
    loadPreset (category, name);
}
