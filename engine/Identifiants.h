#pragma once

// Every parameter id, in layout order. One list gives both the index enum and
// the id texts, so the engine reads its parameters without string look-ups.
#define OVRANT_IDS_PARAMETRES(X) \
    X(clicOn) X(clicType) X(clicTone) X(clicLength) X(clicLevel) \
    X(echOn) X(echLevel) X(echPitch) X(echStart) X(echDecay) X(echTone) \
    X(kickOn) X(kickLevel) X(kickStart) X(kickEnd) X(kickSweep) X(kickCurve) X(kickHold) X(kickDecay) \
    X(kickSat) X(kickKey) \
    X(subOn) X(subLevel) X(subAttack) X(subHold) X(subDecay) X(subDrive) X(subOct) \
    X(rumOn) X(rumLevel) X(rumTime) X(rumFeedback) X(rumTone) X(rumDrive) X(rumDuck) \
    X(distOn) X(distPos) X(distType) X(distDrive) X(distDyn) X(distTone) X(distMix) X(distOut) \
    X(distChar) X(distVoicing) \
    X(mbOn) X(mbLowX) X(mbHighX) X(mbAttack) X(mbRelease) \
    X(mbLowThr) X(mbLowRatio) X(mbLowGain) X(mbMidThr) X(mbMidRatio) X(mbMidGain) \
    X(mbHighThr) X(mbHighRatio) X(mbHighGain) \
    X(eqOn) X(eqPos) \
    X(eq1On) X(eq1Type) X(eq1Freq) X(eq1Gain) X(eq1Q) \
    X(eq2On) X(eq2Type) X(eq2Freq) X(eq2Gain) X(eq2Q) \
    X(eq3On) X(eq3Type) X(eq3Freq) X(eq3Gain) X(eq3Q) \
    X(eq4On) X(eq4Type) X(eq4Freq) X(eq4Gain) X(eq4Q) \
    X(eq5On) X(eq5Type) X(eq5Freq) X(eq5Gain) X(eq5Q) \
    X(eq6On) X(eq6Type) X(eq6Freq) X(eq6Gain) X(eq6Q) \
    X(eq7On) X(eq7Type) X(eq7Freq) X(eq7Gain) X(eq7Q) \
    X(eq8On) X(eq8Type) X(eq8Freq) X(eq8Gain) X(eq8Q) \
    X(limOn) X(limDrive) X(limCeiling) X(limRelease) \
    X(velSens)

namespace P
{
#define OVRANT_ENUM(nom) nom,
enum Id : int
{
    OVRANT_IDS_PARAMETRES (OVRANT_ENUM)
    nombre
};
#undef OVRANT_ENUM

// The id text of a parameter index.
const char* texte (Id id) noexcept;
} // namespace P
