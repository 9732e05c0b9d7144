#pragma once

#include <atomic>
#include <functional>
#include <vector>

struct HeldNote
{
    int note = 0;          // MIDI note number
    float velocity = 0.0f; // 0..1
};

// Decides when which note starts on which engine: either every arriving note at once, or a
// stepped pattern over the held notes with repeats and octaves at a free or synced rate.
class Arpeggiator
{
public:
    using NoteCallback = std::function<void (int voice, int note, float velocity)>;

    // Room for every MIDI note number, so that appending to heldNotes never allocates.
    static constexpr int maxHeldNotes = 128;

    Arpeggiator();

    // Once per render chunk of numSamples samples, before the engines render it.
    void process (int numSamples);

    void dispatchNote (int note, float velocity);

    // Stores the normalised speed and recomputes stepLength from it, sampleRate, syncEnabled
    // and bpm as they are now.
    void setRate (float normalisedSpeed) noexcept;

    std::vector<HeldNote> heldNotes;
    int voiceCounter = 0;
    int sampleRate = 48000;
    int stepIndex = 0;
    int repeatIndex = 0;
    int octaveIndex = 0;
    int countdown = 0;
    bool running = false;
    // Atomic so that other threads may read rate and syncEnabled while the audio thread runs.
    std::atomic<float> rate { 0.0f };
    float bpm = 120.0f;
    std::atomic<bool> syncEnabled { false };
    int stepLength = 24000;
    bool polyMode = false;
    bool active = false;
    int repeats = 1;
    int voiceCount = 4;
    int octaves = 1;
    NoteCallback noteCallback = [] (int, int, float) {};

private:
    void resetRun() noexcept;
};
