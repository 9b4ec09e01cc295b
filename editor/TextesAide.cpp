/*
 * Turns a parameter id into its help sentence in two steps: the id is first reduced to a key in
 * which digits no longer count, then that key is looked up in a fixed table. The table is built on
 * the first request and only read afterwards, so lookups share no changing state and need no
 * set-up call. An id without an entry gives an empty string rather than an error, so a misspelt
 * key shows up only as absent help.
 */
#include "editor/TextesAide.h"

#include <string>
#include <unordered_map>

namespace
{
    // Keyed by parameter id; the per-band EQ ids are written with "N" for the band.
    const std::unordered_map<std::string, const char*>& textesAide()
    {
        // A static local is built once, on the first call, and C++ makes that first construction
        // thread-safe. Keys must match the reduced id exactly, case included, and must hold no
        // digit: an entry written "eq3Freq" could never be found, since the lookup turns that id
        // into "eqNFreq". A key entered twice compiles without complaint, yet the map keeps just
        // one of the two texts. The values are pointers to string literals, which live as long as
        // the program, so nothing has to own or free them.
        static const std::unordered_map<std::string, const char*> textes {
            { "clicOn", "Turns the Click on or off: the short transient on top of the kick." },
            { "clicType", "The click: Tick (the 909 knock), Noise (a filtered burst) or Blip (a short sine)." },
            { "clicTone", "The colour of the click: low is dull, high is bright." },
            { "clicLength", "How long the click lasts." },
            { "clicLevel", "The level of the click." },
            { "echOn", "Turns the Sample on or off: a transient you load (Load... or drop a file)." },
            { "echLevel", "The level of the sample." },
            { "echPitch", "Transposes the sample, in semitones." },
            { "echStart", "Where the sample starts playing (skips its beginning)." },
            { "echDecay", "Fades the sample out. At the maximum, it plays to its end." },
            { "echTone", "A low pass on the sample: lower is darker." },
            { "kickOn", "Turns the Kick on or off: the 909 body, a sine that falls in pitch." },
            { "kickLevel", "The level of the kick body." },
            { "kickStart", "The pitch the kick starts from (the punch). Click the name: Hz or notes (snaps to the semitone)." },
            { "kickEnd", "The pitch the kick lands on (the note of the tail). Click the name: Hz or notes (snaps to the semitone)." },
            { "kickSweep", "How long the pitch takes to fall from Start to End." },
            { "kickCurve", "The shape of the pitch fall: low is a straight line, high drops fast then settles." },
            { "kickHold", "How long the kick stays at full level before it decays." },
            { "kickDecay", "How long the kick takes to die away." },
            { "kickSat", "Rounds the sine towards a saturated triangle: more harmonics, more presence." },
            { "kickKey", "The pitch follows the note played (C1 = as set). Off: every note plays the same kick." },
            { "subOn", "Turns the Sub on or off: an 808 sine locked to the kick, never beating against it." },
            { "subLevel", "The level of the sub." },
            { "subAttack", "How long the sub takes to fade in: the punch stays with the kick." },
            { "subHold", "How long the sub stays at full level before it decays." },
            { "subDecay", "How long the sub takes to die away." },
            { "subDrive", "Adds harmonics to the sub (heard on small speakers)." },
            { "subOct", "The sub plays one octave lower." },
            { "rumOn", "Turns the Rumble on or off: the low tail that rolls behind the kick." },
            { "rumLevel", "The level of the rumble." },
            { "rumTime", "The delay time of the rumble: short is tight, long is a slower roll." },
            { "rumFeedback", "How long the rumble keeps rolling." },
            { "rumTone", "A low pass inside the rumble: lower is deeper." },
            { "rumDrive", "Saturation inside the rumble loop." },
            { "rumDuck", "Keeps the rumble down while the kick plays, so the punch stays clear." },
            { "distOn", "Turns the Distortion on or off." },
            { "distPos", "Where the distortion sits: before the Rumble, after it, or after the Multiband." },
            { "distType", "The curve: Soft, Tube, Tape (the model of Varnel), Hard or Fold." },
            { "distDrive", "How hard the sound hits the curve." },
            { "distDyn", "Above 0: more drive on the attack; below 0: more on the tail." },
            { "distTone", "A low pass after the distortion: lower is darker." },
            { "distMix", "Dry / distorted." },
            { "distOut", "The level after the distortion." },
            { "distChar", "Tape only: the knee of the clipper, from soft to hard." },
            { "distVoicing", "Tape only: how much of its filters (0: the curve alone, 1: the full model)." },
            { "mbOn", "Turns the Multiband on or off: three compressors, one per band. Drag in its graph." },
            { "mbLowX", "Where the low band ends and the mid band starts." },
            { "mbHighX", "Where the mid band ends and the high band starts." },
            { "mbAttack", "How fast the three compressors react." },
            { "mbRelease", "How fast the three compressors let go." },
            { "mbLowThr", "Low band: the level where compression starts." },
            { "mbMidThr", "Mid band: the level where compression starts." },
            { "mbHighThr", "High band: the level where compression starts." },
            { "mbLowRatio", "Low band: how hard it compresses above the threshold." },
            { "mbMidRatio", "Mid band: how hard it compresses above the threshold." },
            { "mbHighRatio", "High band: how hard it compresses above the threshold." },
            { "mbLowGain", "Low band: its level after compression." },
            { "mbMidGain", "Mid band: its level after compression." },
            { "mbHighGain", "High band: its level after compression." },
            { "eqOn", "Turns the EQ on or off. Its graph: drag the points; the eye hides what you don't need." },
            { "eqPos", "Where the EQ sits: just before or after the Distortion, or before or after the Multiband." },
            { "eqNOn", "Turns this band on or off (double-click its point does the same)." },
            { "eqNType", "The band: Bell, shelves, High / Low Pass or Notch (right-click its point does the same)." },
            { "eqNFreq", "The frequency of the band." },
            { "eqNGain", "The gain of the band (Bell and shelves)." },
            { "eqNQ", "The width of the band (high: narrow)." },
            { "limOn", "Turns the Limiter on or off: nothing goes above the Ceiling." },
            { "limDrive", "Pushes the sound into the limiter: louder, denser." },
            { "limCeiling", "The highest peak that comes out." },
            { "limRelease", "How fast the limiter lets go." },
            { "velSens", "How much the velocity changes the level (0: every hit at full level)." },
        };

        // Returning a reference is sound because the map is static and outlives the call; a local
        // without static would leave it dangling.
        return textes;
    }
}

// Ids that differ only in their numbers end up with the same key, so a text cannot be specific to
// one band. An id without digits passes through unchanged: "eqOn" keeps its own entry, apart from
// "eqNOn".
juce::String texteAide (const juce::String& id)
{
    // Every run of digits reads as one "N": eq3Freq finds eqNFreq.
    std::string cle;
    // True while the previous byte was a digit; it starts false so that a digit at the very start
    // of an id also gives its "N".
    bool chiffres = false;

    // Walks the raw bytes up to the terminating zero. The pointer belongs to id, which stays
    // unmodified during the loop.
    for (auto p = id.toRawUTF8(); *p != 0; ++p)
    {
        // Testing bytes is enough: in UTF-8 every byte of a multi-byte character lies outside the
        // ASCII range, so none can pass for a digit.
        const bool chiffre = *p >= '0' && *p <= '9';

        // Three outcomes: a non-digit is copied, the first digit of a run adds "N", a later digit
        // adds nothing. With "eq12Gain", the 1 gives "N" and the 2 is dropped, hence "eqNGain".
        if (! chiffre)
            cle += *p;
        else if (! chiffres)
            cle += 'N';

        // Updated for each byte, so a non-digit ends the run and the next number gets an "N" of
        // its own: "a1b23" would become "aNbN".
        chiffres = chiffre;
    }

    const auto& textes = textesAide();
    // find leaves the map untouched on a miss; operator[] would insert an entry, and does not
    // compile on a const map.
    const auto trouve = textes.find (cle);
    // fromUTF8 keeps a text with accented letters intact, where the plain const char* constructor
    // of juce::String expects ASCII.
    return trouve != textes.end() ? juce::String::fromUTF8 (trouve->second) : juce::String();
}
