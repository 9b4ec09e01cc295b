#pragma once

// Every parameter, in the order the host sees them. The layout, the index
// enum and the id texts all come from this one table. A row is one of
//   B (id, name, default)                                   a switch;
//   C (id, name, default index, choices...)                 a choice;
//   R (id, name, minimum, maximum, default, centre, unit)   a continuous one,
// whose centre value sits at the middle of its travel. The rows without a
// centre pass sansCentre (-1), which leaves the ranges that do not hold it
// linear; the generated threshold and gain rows have aucunCentre (NaN).
#define OVRANT_PARAMETRES(B, C, R) \
    B (clicOn, "Click On", true) \
    C (clicType, "Click Type", 0, "Tick", "Noise", "Blip") \
    R (clicTone, "Click Tone", 300, 16000, 4000, 3000, "Hz") \
    R (clicLength, "Click Length", 0.3f, 40, 3, 6, "ms") \
    R (clicLevel, "Click Level", -48, 6, -8, -12, "dB") \
    B (echOn, "Sample On", true) \
    R (echLevel, "Sample Level", -48, 6, -6, -12, "dB") \
    R (echPitch, "Sample Pitch", -24, 24, 0, -1, "st") \
    R (echStart, "Sample Start", 0, 500, 0, 50, "ms") \
    R (echDecay, "Sample Decay", 5, 3000, 3000, 300, "ms") \
    R (echTone, "Sample Tone", 200, 20000, 20000, 3000, "Hz") \
    B (kickOn, "Kick On", true) \
    R (kickLevel, "Kick Level", -48, 6, 0, -12, "dB") \
    R (kickStart, "Pitch Start", 40, 1500, 260, 300, "Hz") \
    R (kickEnd, "Pitch End", 20, 200, 50, 60, "Hz") \
    R (kickSweep, "Sweep Time", 1, 500, 45, 60, "ms") \
    R (kickCurve, "Sweep Curve", 0, 1, 0.55f, sansCentre, "") \
    R (kickHold, "Hold", 0, 500, 15, 60, "ms") \
    R (kickDecay, "Decay", 20, 3000, 450, 500, "ms") \
    R (kickSat, "Saturate", 0, 1, 0.1f, sansCentre, "") \
    B (kickKey, "Key Track", false) \
    B (subOn, "Sub On", false) \
    R (subLevel, "Sub Level", -48, 6, -4, -12, "dB") \
    R (subAttack, "Sub Attack", 0, 200, 35, 40, "ms") \
    R (subHold, "Sub Hold", 0, 500, 20, 60, "ms") \
    R (subDecay, "Sub Decay", 50, 4000, 1000, 700, "ms") \
    R (subDrive, "Sub Drive", 0, 1, 0.15f, sansCentre, "") \
    B (subOct, "Sub -1 Oct", false) \
    B (rumOn, "Rumble On", true) \
    R (rumLevel, "Rumble Level", -48, 6, -10, -12, "dB") \
    R (rumTime, "Rumble Time", 20, 300, 90, 100, "ms") \
    R (rumFeedback, "Rumble Feedback", 0, 0.95f, 0.6f, sansCentre, "") \
    R (rumTone, "Rumble Tone", 40, 600, 140, 150, "Hz") \
    R (rumDrive, "Rumble Drive", 0, 24, 6, sansCentre, "dB") \
    R (rumDuck, "Rumble Duck", 0, 1, 0.8f, sansCentre, "") \
    B (distOn, "Dist On", true) \
    C (distPos, "Dist Position", 1, "Pre-Rumble", "Post-Rumble", "Post-MB") \
    C (distType, "Dist Type", 0, "Soft", "Tube", "Tape", "Hard", "Fold") \
    R (distDrive, "Dist Drive", 0, 36, 6, sansCentre, "dB") \
    R (distDyn, "Dist Dynamics", -1, 1, 0.3f, sansCentre, "") \
    R (distTone, "Dist Tone", 500, 20000, 14000, 4000, "Hz") \
    R (distMix, "Dist Mix", 0, 1, 1, sansCentre, "") \
    R (distOut, "Dist Output", -24, 6, -3, -1, "dB") \
    R (distChar, "Dist Character", 0, 1, 0.35f, sansCentre, "") \
    R (distVoicing, "Dist Voicing", 0, 1, 1, sansCentre, "") \
    B (mbOn, "Multiband On", true) \
    R (mbLowX, "Low Crossover", 40, 500, 120, 150, "Hz") \
    R (mbHighX, "High Crossover", 800, 10000, 3000, 3000, "Hz") \
    R (mbAttack, "MB Attack", 0.1f, 50, 5, 5, "ms") \
    R (mbRelease, "MB Release", 10, 500, 120, 100, "ms") \
    OVRANT_BANDE_MB (R, Low) \
    OVRANT_BANDE_MB (R, Mid) \
    OVRANT_BANDE_MB (R, High) \
    B (eqOn, "EQ On", true) \
    C (eqPos, "EQ Position", 0, "Pre-Dist", "Post-Dist", "Pre-MB", "Post-MB") \
    OVRANT_BANDE_EQ (B, C, R, 1, 40) \
    OVRANT_BANDE_EQ (B, C, R, 2, 80) \
    OVRANT_BANDE_EQ (B, C, R, 3, 160) \
    OVRANT_BANDE_EQ (B, C, R, 4, 400) \
    OVRANT_BANDE_EQ (B, C, R, 5, 1000) \
    OVRANT_BANDE_EQ (B, C, R, 6, 2500) \
    OVRANT_BANDE_EQ (B, C, R, 7, 6000) \
    OVRANT_BANDE_EQ (B, C, R, 8, 12000) \
    B (limOn, "Limiter On", true) \
    R (limDrive, "Limiter Drive", 0, 24, 0, sansCentre, "dB") \
    R (limCeiling, "Ceiling", -12, 0, -0.3f, -1, "dB") \
    R (limRelease, "Limiter Release", 5, 500, 60, 60, "ms") \
    R (velSens, "Velocity", 0, 1, 0.5f, sansCentre, "")

// One band of the multiband compressor, named Low, Mid or High.
#define OVRANT_BANDE_MB(R, b) \
    R (mb##b##Thr, #b " Threshold", -48, 0, -12, aucunCentre, "dB") \
    R (mb##b##Ratio, #b " Ratio", 1, 20, 2, 4, ":1") \
    R (mb##b##Gain, #b " Gain", -12, 12, 0, aucunCentre, "dB")

// Band n (1 to 8) of the equaliser, with its default frequency.
#define OVRANT_BANDE_EQ(B, C, R, n, frequence) \
    B (eq##n##On, "EQ " #n " On", true) \
    C (eq##n##Type, "EQ " #n " Type", 0, "Bell", "Low Shelf", "High Shelf", "High Pass", "Low Pass", "Notch") \
    R (eq##n##Freq, "EQ " #n " Freq", 20, 20000, frequence, 630, "Hz") \
    R (eq##n##Gain, "EQ " #n " Gain", -24, 24, 0, aucunCentre, "dB") \
    R (eq##n##Q, "EQ " #n " Q", 0.1f, 18, 0.707f, 1, "")

namespace P
{
#define OVRANT_ENUM(id, ...) id,
enum Id : int
{
    OVRANT_PARAMETRES (OVRANT_ENUM, OVRANT_ENUM, OVRANT_ENUM)
    nombre
};
#undef OVRANT_ENUM

// The id text of a parameter index.
const char* texte (Id id) noexcept;

// The bands of the equaliser and of the multiband follow one another, each
// with its parameters in the order of the first band's: band b's (from 0)
// counterpart of a parameter of the first band is b bands further on.
constexpr int champsEq = eq2On - eq1On;
constexpr int bandesEq = (eq8Q + 1 - eq1On) / champsEq;
constexpr int champsMb = mbMidThr - mbLowThr;
constexpr int bandesMb = (mbHighGain + 1 - mbLowThr) / champsMb;

constexpr Id bandeEq (int bande, Id premiere) noexcept { return (Id) (premiere + bande * champsEq); }
constexpr Id bandeMb (int bande, Id premiere) noexcept { return (Id) (premiere + bande * champsMb); }

static_assert (bandeEq (bandesEq - 1, eq1Q) == eq8Q && bandeMb (bandesMb - 1, mbLowGain) == mbHighGain);
} // namespace P
