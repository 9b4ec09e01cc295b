/*
 * Holds the factory presets as two constant tables, one of parameter values for the sound and one
 * of equaliser bands. Each accessor builds its table on its first call and returns a reference to
 * that same table from then on.
 */
#include "presets/PresetsUsine.h"

const std::vector<PresetSonUsine>& presetsSonUsine()
{
    // A local static is initialised once, even if several threads make the first call together. An
    // entry lists only the ids it sets: "909 Classic" turns rumOn and mbOn to 0, sets distDrive to
    // 3 and leaves the rest at their defaults.
    static const std::vector<PresetSonUsine> presets {
        { "909 Classic", { { "rumOn", 0 }, { "mbOn", 0 }, { "distDrive", 3 } } },
        { "Rumble Techno", { { "kickDecay", 300 }, { "kickEnd", 45 }, { "rumLevel", -4 }, { "rumFeedback", 0.75f },
                             { "rumTone", 110 }, { "rumDrive", 12 }, { "rumDuck", 0.9f }, { "distDrive", 9 } } },
        { "Hard Punch", { { "clicLevel", -2 }, { "clicTone", 6000 }, { "kickStart", 420 }, { "kickSweep", 30 },
                          { "kickDecay", 280 }, { "distType", 3 }, { "distDrive", 14 }, { "distDyn", 0.6f },
                          { "limDrive", 6 } } },
        { "Long Sub", { { "kickEnd", 42 }, { "kickDecay", 1400 }, { "kickHold", 60 }, { "kickSweep", 70 },
                        { "clicLevel", -14 }, { "rumOn", 0 }, { "distDrive", 2 }, { "distTone", 6000 } } },
        { "Industrial", { { "clicType", 1 }, { "clicLength", 12 }, { "distType", 4 }, { "distDrive", 18 },
                          { "distPos", 2 }, { "rumLevel", -6 }, { "rumDrive", 18 }, { "limDrive", 8 } } },
        { "909 + Sub", { { "kickDecay", 220 }, { "subOn", 1 }, { "subLevel", -4 }, { "subAttack", 35 },
                         { "subDecay", 1100 }, { "rumOn", 0 }, { "mbOn", 0 }, { "distDrive", 4 } } },
    };
    return presets;
}

// A band reads as index, type, frequency, gain, q. "Air" is band 4 as type 2, a High Shelf, at
// 8000 with gain 4 and q 0.707. "Flat" lists no band, so all of them are off.
const std::vector<PresetEqUsine>& presetsEqUsine()
{
    // Band types: 0 Bell, 1 Low Shelf, 2 High Shelf, 3 High Pass, 4 Low Pass, 5 Notch.
    static const std::vector<PresetEqUsine> presets {
        { "Flat", {} },
        { "Air", { { 4, 2, 8000, 4, 0.707f } } },
        { "Band Limit", { { 0, 3, 100, 0, 0.707f }, { 4, 4, 8000, 0, 0.707f } } },
        { "Bass Boost", { { 0, 1, 120, 4, 0.707f } } },
        { "High Cut", { { 4, 4, 8000, 0, 0.707f } } },
        { "Low Cut", { { 0, 3, 100, 0, 0.707f } } },
        { "Mid Scoop", { { 2, 0, 800, -5, 0.8f } } },
        { "Mud Cut", { { 1, 0, 300, -4, 1.2f } } },
        { "Notch 1k", { { 2, 5, 1000, 0, 4 } } },
        { "Presence", { { 3, 0, 3000, 3, 1 } } },
        { "Tilt Bright", { { 1, 1, 250, -3, 0.707f }, { 3, 2, 2500, 3, 0.707f } } },
        { "Tilt Dark", { { 1, 1, 250, 3, 0.707f }, { 3, 2, 2500, -3, 0.707f } } },
    };
    return presets;
}
