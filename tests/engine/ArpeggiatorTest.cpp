/*
 * Unit tests for Arpeggiator, driven through a Recorder that captures every note callback together
 * with the index of the chunk it fired in. The Recorder advances the arpeggiator one process call
 * per chunk. The tests set the arpeggiator's public fields directly, then compare the recorded
 * triggers and the stepping state with expected values. They cover the inactive path, which starts
 * every held note at once and empties the list, and the active path, which steps through held
 * notes with repeats and octave shifts. They also cover step timing against chunk size, switching
 * between the two paths, stale step indices, the step lengths that setRate derives from rate,
 * tempo and sample rate, and the held list's reserved room.
 */
#include "engine/Arpeggiator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// One recorded callback. Equality compares velocity as an exact float, so expected velocities must
// be the exact values passed to hold.
struct Trigger
{
    int chunk;
    int voice;
    int note;
    float velocity;

    bool operator== (const Trigger& o) const
    {
        return chunk == o.chunk && voice == o.voice && note == o.note && velocity == o.velocity;
    }
};

// Lets gtest print triggers readably when a vector comparison fails.
std::ostream& operator<< (std::ostream& os, const Trigger& t)
{
    return os << "{chunk " << t.chunk << ", voice " << t.voice << ", note " << t.note << ", vel " << t.velocity << "}";
}

// An arpeggiator that records its note triggers with the chunk they happened in.
struct Recorder
{
    Arpeggiator arp;
    std::vector<Trigger> triggers;
    // Index of the chunk being processed; the callback reads it, and run increments it after each
    // process call.
    int chunk = 0;

    Recorder()
    {
        // The lambda captures this, so every trigger lands in this Recorder's vector, tagged with
        // the current chunk.
        arp.noteCallback = [this] (int voice, int note, float velocity) {
            triggers.push_back ({ chunk, voice, note, velocity });
        };
    }

    // Appends straight to the arpeggiator's list as a note and velocity pair. The default velocity
    // of 0.8 reappears in later expected triggers.
    void hold (int note, float velocity = 0.8f) { arp.heldNotes.push_back ({ note, velocity }); }

    // Chunks default to 64 samples; the timing tests count steps in these units.
    void run (int chunks, int chunkSize = 64)
    {
        for (int i = 0; i < chunks; ++i, ++chunk)
            arp.process (chunkSize);
    }

    std::vector<int> notes() const
    {
        std::vector<int> result;
        for (const auto& t : triggers)
            result.push_back (t.note);
        return result;
    }

    std::vector<int> chunks() const
    {
        std::vector<int> result;
        for (const auto& t : triggers)
            result.push_back (t.chunk);
        return result;
    }
};

TEST (Arpeggiator, InactiveStartsEveryArrivingNoteAtOnce)
{
    const struct
    {
        bool poly;
        // Value placed in voiceCounter before the notes arrive.
        int voiceCounter;
        // Expected voices fit a poly counter that gives the next voice after voiceCounter and
        // wraps after 3: from 3 they are 0, 1, 2; from 1 they are 2, 3, 0. In mono mode every note
        // goes to voice 0.
        std::vector<int> voices;
    } cases[] = {
        { true, 3, { 0, 1, 2 } },
        { true, 1, { 2, 3, 0 } },
        { false, 2, { 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        Recorder r;
        r.arp.polyMode = c.poly;
        r.arp.voiceCounter = c.voiceCounter;
        r.hold (60, 0.5f);
        r.hold (64, 0.6f);
        r.hold (67, 0.7f);
        r.run (1);

        // All three notes fire in chunk 0, in list order, each with its own velocity.
        const std::vector<Trigger> expected { { 0, c.voices[0], 60, 0.5f }, { 0, c.voices[1], 64, 0.6f }, { 0, c.voices[2], 67, 0.7f } };
        EXPECT_EQ (r.triggers, expected) << "poly " << c.poly;
        EXPECT_TRUE (r.arp.heldNotes.empty());

        // The list was emptied, so ten more chunks must add no triggers.
        r.run (10);
        EXPECT_EQ (r.triggers.size(), 3u);
    }
}

TEST (Arpeggiator, FirstPolyNoteAfterMonoGoesToEngineOne)
{
    Recorder r;
    r.arp.polyMode = true;
    r.arp.voiceCounter = 2;
    r.arp.polyMode = false;
    // A mono dispatch on voice 0 must leave the poly counter where the next poly note gets voice
    // 1, in place of the 3 that the earlier counter of 2 would give.
    r.arp.dispatchNote (60, 1.0f);
    r.arp.polyMode = true;
    r.arp.dispatchNote (61, 1.0f);
    r.arp.dispatchNote (62, 1.0f);
    EXPECT_EQ (r.triggers, (std::vector<Trigger> { { 0, 0, 60, 1.0f }, { 0, 1, 61, 1.0f }, { 0, 2, 62, 1.0f } }));
}

TEST (Arpeggiator, ActiveWithoutNotesStaysSilentAndCleared)
{
    Recorder r;
    r.arp.active = true;
    r.arp.stepLength = 10;
    // An active arpeggiator with nothing held must not fire and must keep every index at zero, so
    // a later note starts a fresh run.
    r.run (20);
    EXPECT_TRUE (r.triggers.empty());
    EXPECT_EQ (r.arp.stepIndex, 0);
    EXPECT_EQ (r.arp.repeatIndex, 0);
    EXPECT_EQ (r.arp.octaveIndex, 0);
    EXPECT_EQ (r.arp.countdown, 0);
    EXPECT_FALSE (r.arp.running);
}

TEST (Arpeggiator, PatternsOverRepeatsAndOctaves)
{
    const struct
    {
        std::vector<int> held;
        int repeats;
        int octaves;
        // Each note sounds repeats times. The whole list then moves up 12 semitones per octave
        // step, up to octaves - 1 steps, before wrapping to the start. For example, {50, 55} with
        // 2 repeats and 2 octaves gives 50 50 55 55, then 62 62 67 67, then 50 again.
        std::vector<int> expected;
    } cases[] = {
        { { 50, 55 }, 2, 2, { 50, 50, 55, 55, 62, 62, 67, 67, 50, 50, 55 } },
        { { 60 }, 1, 3, { 60, 72, 84, 60, 72, 84, 60 } },
        { { 60, 64, 67 }, 1, 1, { 60, 64, 67, 60, 64 } },
        { { 60, 64 }, 3, 1, { 60, 60, 60, 64, 64, 64, 60 } },
        { { 120 }, 1, 2, { 120, 132, 120 } }, // no upper limit on the note
        { { 40, 45 }, 4, 4, { 40, 40, 40, 40, 45, 45, 45, 45, 52, 52, 52, 52, 57, 57, 57, 57,
                              64, 64, 64, 64, 69, 69, 69, 69, 76, 76, 76, 76, 81, 81, 81, 81, 40 } },
    };

    for (const auto& c : cases)
    {
        Recorder r;
        r.arp.active = true;
        r.arp.stepLength = 64; // one step per 64-sample chunk
        r.arp.repeats = c.repeats;
        r.arp.octaves = c.octaves;
        for (int note : c.held)
            r.hold (note);

        // One chunk per expected note, since each step takes exactly one chunk here.
        r.run ((int) c.expected.size());
        EXPECT_EQ (r.notes(), c.expected) << "repeats " << c.repeats << ", octaves " << c.octaves;
    }
}

TEST (Arpeggiator, StepTimingWithChunksOf64)
{
    const struct
    {
        int stepLength;
        int chunkSize;
        // The expectations fit a countdown that is checked at the start of each chunk and reduced
        // by the chunk size after it. With 100 and 64, the count after chunk 0 is 36, still
        // positive at chunk 1, so the next step falls in chunk 2. With 129, the count is 65 and
        // then 1, so steps fall every third chunk.
        std::vector<int> chunks;
    } cases[] = {
        { 100, 64, { 0, 2, 4, 6 } },   // ceil (100 / 64) = 2 chunks per step
        { 128, 64, { 0, 2, 4, 6 } },
        { 129, 64, { 0, 3, 6 } },
        { 10, 64, { 0, 1, 2, 3, 4, 5, 6, 7 } }, // shorter than a chunk: a step in every chunk
        { 0, 64, { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { 100, 17, { 0, 6 } },         // the overshoot is not carried into the next step
    };

    for (const auto& c : cases)
    {
        Recorder r;
        r.arp.active = true;
        r.arp.stepLength = c.stepLength;
        r.hold (60);
        r.run (8, c.chunkSize);
        EXPECT_EQ (r.chunks(), c.chunks) << "step " << c.stepLength << ", chunk " << c.chunkSize;
    }
}

TEST (Arpeggiator, NoteArrivingOnAnEmptyListSoundsAtTheNextChunkStart)
{
    Recorder r;
    r.arp.active = true;
    r.arp.stepLength = 10000;
    // Five chunks with an empty list set nothing running.
    r.run (5);
    r.hold (62, 0.25f);
    r.run (1);
    // The note fires in the very chunk it arrives in, chunk 5, without waiting out a 10000-sample
    // step.
    EXPECT_EQ (r.triggers, (std::vector<Trigger> { { 5, 0, 62, 0.25f } }));
    EXPECT_TRUE (r.arp.running);
    // After firing, the countdown holds the full step less the 64 samples of that chunk.
    EXPECT_EQ (r.arp.countdown, 10000 - 64);
    EXPECT_EQ (r.arp.heldNotes.size(), 1u); // the active path keeps the list
}

TEST (Arpeggiator, SwitchingOffWithNotesHeldStartsThemAllAndEndsTheRun)
{
    Recorder r;
    r.arp.active = true;
    r.arp.stepLength = 64;
    r.arp.polyMode = true;
    for (int note : { 60, 62, 64, 65 })
        r.hold (note);
    r.run (3); // steps on 60, 62, 64
    // A longer step here puts the switch-off in the middle of a wait, with stepIndex still at 3.
    r.arp.stepLength = 1000;
    r.run (1); // 65: stepIndex 3, and a long wait before the next step
    ASSERT_EQ (r.arp.stepIndex, 3);

    r.arp.active = false;
    r.run (1);
    // The second four come from the inactive path, which starts every held note in the same chunk.
    EXPECT_EQ (r.notes(), (std::vector<int> { 60, 62, 64, 65, 60, 62, 64, 65 }));
    EXPECT_TRUE (r.arp.heldNotes.empty());
    EXPECT_FALSE (r.arp.running);
    // Switching off must also reset the run, so stepIndex goes back to 0.
    EXPECT_EQ (r.arp.stepIndex, 0);

    // A single note arrives with the switch back on: a fresh run that starts at once, instead
    // of waiting out the old step with an index beyond the one-entry list.
    r.triggers.clear();
    r.arp.active = true;
    r.hold (70);
    r.run (1);
    // Five chunks ran earlier (0 to 4), so the new note fires in chunk 5.
    EXPECT_EQ (r.triggers, (std::vector<Trigger> { { 5, 1, 70, 0.8f } }));
}

TEST (Arpeggiator, StaleStepIndexNeverReadsOutsideTheList)
{
    Recorder r;
    r.arp.active = true;
    r.arp.stepLength = 0;
    r.hold (60);
    r.hold (61);
    r.run (1);

    // A list edited behind the arpeggiator's back with a stale index.
    r.arp.heldNotes.resize (1);
    // Index 5 points past the one-entry list; the three 60s show the step reads the only note left
    // instead of reading outside the list.
    r.arp.stepIndex = 5;
    r.arp.repeats = 2; // this step repeats the current note
    r.run (2);
    // A step length of 0 fires a step in every chunk: one 60 from the first run, then two more.
    EXPECT_EQ (r.notes(), (std::vector<int> { 60, 60, 60 }));
}

TEST (Arpeggiator, StepLengths)
{
    const struct
    {
        bool sync;
        float bpm;
        int sampleRate;
        float rate;
        // Expected values show that the free-running length scales with sample rate: 54344 at 192
        // kHz is exactly 4 times 13586 at 48 kHz. In sync mode at 120 bpm, a quarter note is 96000
        // samples at 192 kHz, so 144000 at rate 0.5 is a dotted quarter.
        int stepLength;
    } cases[] = {
        { false, 120.0f, 192000, 0.5f, 54344 },
        { false, 120.0f, 192000, 0.0f, 9600 },
        { false, 120.0f, 192000, 1.0f, 195840 },
        { false, 120.0f, 48000, 0.5f, 13586 },
        { true, 120.0f, 192000, 0.5f, 144000 },
        { true, 120.0f, 192000, 0.0f, 4000 },
        { true, 120.0f, 192000, 1.0f, 4608000 },
        { true, 120.9f, 192000, 0.5f, 144000 },
        // A tempo below 1 bpm counts as 1 bpm: 1/4D is then 1.5 minutes.
        { true, 0.0f, 192000, 0.5f, 17280000 },
        { true, -30.0f, 192000, 0.5f, 17280000 },
        { true, std::numeric_limits<float>::quiet_NaN(), 192000, 0.5f, 17280000 },
    };

    for (const auto& c : cases)
    {
        Arpeggiator arp;
        arp.syncEnabled = c.sync;
        arp.bpm = c.bpm;
        arp.sampleRate = c.sampleRate;
        arp.setRate (c.rate);
        // setRate keeps the rate as given and derives stepLength from it together with bpm,
        // syncEnabled and sampleRate.
        EXPECT_EQ (arp.rate, c.rate);
        EXPECT_EQ (arp.stepLength, c.stepLength) << "sync " << c.sync << ", bpm " << c.bpm << ", rate " << c.rate;
    }
}

TEST (Arpeggiator, OutOfRangeSpeedsAndTemposGiveDefinedStepLengths)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    for (bool sync : { false, true })
        for (float bpm : { 120.0f, inf, -inf, 1.0e30f })
            for (float speed : { -100.0f, -inf, inf, nan, 50.0f })
            {
                Arpeggiator arp;
                arp.sampleRate = 192000;
                arp.syncEnabled = sync;
                arp.bpm = bpm;
                arp.setRate (speed);
                // Only a non-negative length is required for every mix of sync, extreme tempo and
                // extreme speed, NaN and both infinities included.
                EXPECT_GE (arp.stepLength, 0) << sync << " " << bpm << " " << speed;
            }
}

TEST (Arpeggiator, HeldNoteListHasRoomForEveryNoteNumber)
{
    Arpeggiator arp;
    // Room for 128 entries, one per MIDI note number, lets hold append up to that many notes
    // without the vector reallocating.
    EXPECT_GE (arp.heldNotes.capacity(), 128u);
}
} // namespace
