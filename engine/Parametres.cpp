#include "engine/Parametres.h"
#include "engine/Identifiants.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

} // namespace

juce::String texteParametre (float v, const juce::String& unite)
{
    if (unite == "Hz" && v >= 1000.0f)
        return juce::String (v / 1000.0f, v < 9995.0f ? 2 : 1) + " kHz";

    const float a = std::abs (v);
    const int decimales = a >= 99.95f ? 0 : (a >= 9.995f ? 1 : 2);
    const juce::String nombre = decimales == 0 ? juce::String (juce::roundToInt (v))
                                               : juce::String (v, decimales);
    return unite.isEmpty() ? nombre : nombre + " " + unite;
}

namespace
{

// True when the text begins with a number: a sign, then a digit or a point
// and a digit.
bool commenceParUnNombre (const juce::String& texte)
{
    auto p = texte.getCharPointer();

    if (*p == '+' || *p == '-')
        ++p;

    if (*p == '.')
        ++p;

    return juce::CharacterFunctions::isDigit (*p);
}

// Reads back what texteValeur writes: "4.00 kHz" is 4000 Hz. Text that holds
// no number gives NaN.
float valeurTexte (const juce::String& texte, const juce::String& unite)
{
    const auto t = texte.trim();
    if (! commenceParUnNombre (t))
        return std::numeric_limits<float>::quiet_NaN();

    float v = t.getFloatValue();

    if (unite == "Hz")
    {
        const auto reste = t.trimCharactersAtStart ("+-0123456789.eE").trimStart();
        if (reste.startsWithIgnoreCase ("k"))
            v *= 1000.0f;
    }

    return v;
}

juce::AudioParameterFloatAttributes affichage (juce::String unite)
{
    return juce::AudioParameterFloatAttributes()
        .withLabel (unite)
        .withStringFromValueFunction ([unite] (float v, int) { return texteParametre (v, unite); });
}

// A continuous parameter that reads back its own display text, and refuses
// typed text that holds no finite number by keeping its current value.
class ParametreReel : public juce::AudioParameterFloat
{
public:
    ParametreReel (const juce::ParameterID& id, const juce::String& nom, juce::NormalisableRange<float> plage,
                   float defaut, const juce::String& u)
        : juce::AudioParameterFloat (id, nom, plage, defaut, affichage (u)), unite (u)
    {
    }

    float getValueForText (const juce::String& texte) const override
    {
        const float v = valeurTexte (texte, unite);
        if (! std::isfinite (v))
            return convertTo0to1 (get());
        return convertTo0to1 (v);
    }

private:
    const juce::String unite;
};

// A framework range whose conversions read a value that is not a number as
// the default, whose normalised position is given.
juce::NormalisableRange<float> plageSansNan (const juce::NormalisableRange<float>& r, float defautNormalise)
{
    const float defaut = r.convertFrom0to1 (defautNormalise);

    juce::NormalisableRange<float> plage (
        r.start, r.end,
        [r, defautNormalise] (float, float, float proportion) {
            return r.convertFrom0to1 (std::isnan (proportion) ? defautNormalise : proportion);
        },
        [r, defautNormalise] (float, float, float v) { return std::isnan (v) ? defautNormalise : r.convertTo0to1 (v); },
        [r, defaut] (float, float, float v) { return r.snapToLegalValue (std::isnan (v) ? defaut : v); });
    plage.interval = r.interval;
    return plage;
}

// The framework's switch keeps the value it is given as it comes, so that a
// value that is not a number reads as off. This one keeps its own value, and
// reads such a value as its default; the framework's own stored value (behind
// get()) stays unused.
class ParametreBascule : public juce::AudioParameterBool
{
public:
    ParametreBascule (const juce::ParameterID& id, const juce::String& nom, bool defaut)
        : juce::AudioParameterBool (id, nom, defaut),
          defautNormalise (defaut ? 1.0f : 0.0f),
          valeur (defautNormalise),
          plage (plageSansNan ({ 0.0f, 1.0f, 1.0f }, defautNormalise))
    {
    }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return plage; }

private:
    float getValue() const override { return valeur.load (std::memory_order_relaxed); }

    void setValue (float v) override
    {
        valeur.store (std::isnan (v) ? defautNormalise : juce::jlimit (0.0f, 1.0f, v), std::memory_order_relaxed);
    }

    juce::String getText (float v, int) const override
    {
        return (std::isnan (v) ? defautNormalise : v) >= 0.5f ? TRANS ("On") : TRANS ("Off");
    }

    const float defautNormalise;
    std::atomic<float> valeur;
    const juce::NormalisableRange<float> plage;
};

// A choice whose conversions read a value that is not a number as the default
// choice rather than the first.
class ParametreChoix : public juce::AudioParameterChoice
{
public:
    ParametreChoix (const juce::ParameterID& id, const juce::String& nom, const juce::StringArray& choix, int defaut)
        : juce::AudioParameterChoice (id, nom, choix, defaut),
          plage (plageSansNan (juce::AudioParameterChoice::getNormalisableRange(),
                               juce::AudioParameterChoice::getNormalisableRange().convertTo0to1 ((float) defaut)))
    {
    }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return plage; }

private:
    const juce::NormalisableRange<float> plage;
};

void creerBool (Layout& l, const juce::String& id, const juce::String& nom, bool defaut)
{
    l.add (std::make_unique<ParametreBascule> (juce::ParameterID { id, 1 }, nom, defaut));
}

void creerChoix (Layout& l, const juce::String& id, const juce::String& nom,
                 const juce::StringArray& choix, int defaut)
{
    l.add (std::make_unique<ParametreChoix> (juce::ParameterID { id, 1 }, nom, choix, defaut));
}

// The framework's skewed range, except that a value that is not a number (from
// a host or a damaged state) maps to the default rather than reach the engine.
juce::NormalisableRange<float> plageGardee (float minimum, float maximum, float skew, float defaut)
{
    const float defautNormalise = juce::NormalisableRange<float> (minimum, maximum, 0.0f, skew).convertTo0to1 (defaut);

    juce::NormalisableRange<float> plage (
        minimum, maximum,
        [skew, defautNormalise] (float debut, float fin, float proportion) {
            if (std::isnan (proportion))
                proportion = defautNormalise;
            if (skew != 1.0f && proportion > 0.0f)
                proportion = std::exp (std::log (proportion) / skew);
            return debut + (fin - debut) * proportion;
        },
        [skew, defautNormalise] (float debut, float fin, float v) {
            if (std::isnan (v))
                return defautNormalise;
            const float proportion = juce::jlimit (0.0f, 1.0f, (v - debut) / (fin - debut));
            return skew == 1.0f ? proportion : std::pow (proportion, skew);
        });
    plage.skew = skew; // for readers of the range; the mapping above applies it
    return plage;
}

void creerReel (Layout& l, const juce::String& id, const juce::String& nom,
                float minimum, float maximum, float defaut, float centre, const juce::String& unite)
{
    float skew = 1.0f;
    if (minimum < centre && centre < maximum)
        skew = std::log (0.5f) / std::log ((centre - minimum) / (maximum - minimum));

    l.add (std::make_unique<ParametreReel> (juce::ParameterID { id, 1 }, nom, plageGardee (minimum, maximum, skew, defaut),
                                            defaut, unite));
}

// The rows without a centre pass -1, which leaves the ranges that do not hold
// it linear; the generated threshold and gain rows have no centre at all.
constexpr float sansCentre = -1.0f;
const float aucunCentre = std::numeric_limits<float>::quiet_NaN();
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout creerParametres()
{
    Layout l;

    creerBool (l, "clicOn", "Click On", true);
    creerChoix (l, "clicType", "Click Type", { "Tick", "Noise", "Blip" }, 0);
    creerReel (l, "clicTone", "Click Tone", 300, 16000, 4000, 3000, "Hz");
    creerReel (l, "clicLength", "Click Length", 0.3f, 40, 3, 6, "ms");
    creerReel (l, "clicLevel", "Click Level", -48, 6, -8, -12, "dB");

    creerBool (l, "echOn", "Sample On", true);
    creerReel (l, "echLevel", "Sample Level", -48, 6, -6, -12, "dB");
    creerReel (l, "echPitch", "Sample Pitch", -24, 24, 0, -1, "st");
    creerReel (l, "echStart", "Sample Start", 0, 500, 0, 50, "ms");
    creerReel (l, "echDecay", "Sample Decay", 5, 3000, 3000, 300, "ms");
    creerReel (l, "echTone", "Sample Tone", 200, 20000, 20000, 3000, "Hz");

    creerBool (l, "kickOn", "Kick On", true);
    creerReel (l, "kickLevel", "Kick Level", -48, 6, 0, -12, "dB");
    creerReel (l, "kickStart", "Pitch Start", 40, 1500, 260, 300, "Hz");
    creerReel (l, "kickEnd", "Pitch End", 20, 200, 50, 60, "Hz");
    creerReel (l, "kickSweep", "Sweep Time", 1, 500, 45, 60, "ms");
    creerReel (l, "kickCurve", "Sweep Curve", 0, 1, 0.55f, sansCentre, {});
    creerReel (l, "kickHold", "Hold", 0, 500, 15, 60, "ms");
    creerReel (l, "kickDecay", "Decay", 20, 3000, 450, 500, "ms");
    creerReel (l, "kickSat", "Saturate", 0, 1, 0.1f, sansCentre, {});
    creerBool (l, "kickKey", "Key Track", false);

    creerBool (l, "subOn", "Sub On", false);
    creerReel (l, "subLevel", "Sub Level", -48, 6, -4, -12, "dB");
    creerReel (l, "subAttack", "Sub Attack", 0, 200, 35, 40, "ms");
    creerReel (l, "subHold", "Sub Hold", 0, 500, 20, 60, "ms");
    creerReel (l, "subDecay", "Sub Decay", 50, 4000, 1000, 700, "ms");
    creerReel (l, "subDrive", "Sub Drive", 0, 1, 0.15f, sansCentre, {});
    creerBool (l, "subOct", "Sub -1 Oct", false);

    creerBool (l, "rumOn", "Rumble On", true);
    creerReel (l, "rumLevel", "Rumble Level", -48, 6, -10, -12, "dB");
    creerReel (l, "rumTime", "Rumble Time", 20, 300, 90, 100, "ms");
    creerReel (l, "rumFeedback", "Rumble Feedback", 0, 0.95f, 0.6f, sansCentre, {});
    creerReel (l, "rumTone", "Rumble Tone", 40, 600, 140, 150, "Hz");
    creerReel (l, "rumDrive", "Rumble Drive", 0, 24, 6, sansCentre, "dB");
    creerReel (l, "rumDuck", "Rumble Duck", 0, 1, 0.8f, sansCentre, {});

    creerBool (l, "distOn", "Dist On", true);
    creerChoix (l, "distPos", "Dist Position", { "Pre-Rumble", "Post-Rumble", "Post-MB" }, 1);
    creerChoix (l, "distType", "Dist Type", { "Soft", "Tube", "Tape", "Hard", "Fold" }, 0);
    creerReel (l, "distDrive", "Dist Drive", 0, 36, 6, sansCentre, "dB");
    creerReel (l, "distDyn", "Dist Dynamics", -1, 1, 0.3f, sansCentre, {});
    creerReel (l, "distTone", "Dist Tone", 500, 20000, 14000, 4000, "Hz");
    creerReel (l, "distMix", "Dist Mix", 0, 1, 1, sansCentre, {});
    creerReel (l, "distOut", "Dist Output", -24, 6, -3, -1, "dB");
    creerReel (l, "distChar", "Dist Character", 0, 1, 0.35f, sansCentre, {});
    creerReel (l, "distVoicing", "Dist Voicing", 0, 1, 1, sansCentre, {});

    creerBool (l, "mbOn", "Multiband On", true);
    creerReel (l, "mbLowX", "Low Crossover", 40, 500, 120, 150, "Hz");
    creerReel (l, "mbHighX", "High Crossover", 800, 10000, 3000, 3000, "Hz");
    creerReel (l, "mbAttack", "MB Attack", 0.1f, 50, 5, 5, "ms");
    creerReel (l, "mbRelease", "MB Release", 10, 500, 120, 100, "ms");

    for (auto* bande : { "Low", "Mid", "High" })
    {
        const juce::String b (bande);
        creerReel (l, "mb" + b + "Thr", b + " Threshold", -48, 0, -12, aucunCentre, "dB");
        creerReel (l, "mb" + b + "Ratio", b + " Ratio", 1, 20, 2, 4, ":1");
        creerReel (l, "mb" + b + "Gain", b + " Gain", -12, 12, 0, aucunCentre, "dB");
    }

    creerBool (l, "eqOn", "EQ On", true);
    creerChoix (l, "eqPos", "EQ Position", { "Pre-Dist", "Post-Dist", "Pre-MB", "Post-MB" }, 0);

    const float frequences[8] = { 40, 80, 160, 400, 1000, 2500, 6000, 12000 };
    for (int n = 1; n <= 8; ++n)
    {
        const juce::String id = "eq" + juce::String (n);
        const juce::String nom = "EQ " + juce::String (n);
        creerBool (l, id + "On", nom + " On", true);
        creerChoix (l, id + "Type", nom + " Type",
                    { "Bell", "Low Shelf", "High Shelf", "High Pass", "Low Pass", "Notch" }, 0);
        creerReel (l, id + "Freq", nom + " Freq", 20, 20000, frequences[n - 1], 630, "Hz");
        creerReel (l, id + "Gain", nom + " Gain", -24, 24, 0, aucunCentre, "dB");
        creerReel (l, id + "Q", nom + " Q", 0.1f, 18, 0.707f, 1, {});
    }

    creerBool (l, "limOn", "Limiter On", true);
    creerReel (l, "limDrive", "Limiter Drive", 0, 24, 0, sansCentre, "dB");
    creerReel (l, "limCeiling", "Ceiling", -12, 0, -0.3f, -1, "dB");
    creerReel (l, "limRelease", "Limiter Release", 5, 500, 60, 60, "ms");

    creerReel (l, "velSens", "Velocity", 0, 1, 0.5f, sansCentre, {});

    return l;
}

namespace P
{
const char* texte (Id id) noexcept
{
#define OVRANT_TEXTE(nom) #nom,
    static const char* const textes[] = { OVRANT_IDS_PARAMETRES (OVRANT_TEXTE) };
#undef OVRANT_TEXTE
    return id >= 0 && id < nombre ? textes[id] : "";
}
} // namespace P
