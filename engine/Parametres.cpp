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
    // From the value that would read "1000 Hz": a range's rounding leaves
    // 1 kHz just below 1000.
    if (unite == "Hz" && v >= 999.5f)
        return juce::String (v / 1000.0f, v < 9995.0f ? 2 : 1) + " kHz";

    const float a = std::abs (v);
    const int decimales = a >= 99.95f ? 0 : (a >= 9.995f ? 1 : 2);
    const juce::String nombre = decimales == 0 ? juce::String (juce::roundToInt (v))
                                               : juce::String (v, decimales);
    return unite.isEmpty() ? nombre : nombre + " " + unite;
}

bool commenceParUnNombre (const juce::String& texte)
{
    const auto t = texte.trimStart();
    auto p = t.getCharPointer();

    if (*p == '+' || *p == '-')
        ++p;

    if (*p == '.')
        ++p;

    return juce::CharacterFunctions::isDigit (*p);
}

namespace
{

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

// The lambda keeps its own copy of the unit, since the parameter calls it long after this function
// returns. The host's maximum text length is ignored.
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

    // The result is a 0..1 position, not a real value. A number outside the range lands on the
    // nearer end, because the range's mapping clamps: "30 kHz" typed into a 20 to 20000 Hz
    // parameter gives 1.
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

// The range r, except that its conversions read a value that is not a number
// as the default, given by its normalised position.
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

// A switch, on from 0.5, shown as the framework shows one ("On", "Off"). It
// reads a value that is not a number as its default, which the framework's
// switch, whose setValue and stored value are its own, cannot be made to do:
// so it keeps its own value rather than derive from that class and leave the
// base's get() and operator= on a value that nothing moves.
class ParametreBascule : public juce::RangedAudioParameter
{
public:
    ParametreBascule (const juce::ParameterID& id, const juce::String& nom, bool defaut)
        : juce::RangedAudioParameter (id, nom),
          defautNormalise (defaut ? 1.0f : 0.0f),
          valeur (defautNormalise),
          plage (plageSansNan ({ 0.0f, 1.0f, 1.0f }, defautNormalise))
    {
    }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return plage; }

    float getValue() const override { return valeur.load (std::memory_order_relaxed); }

    void setValue (float v) override
    {
        valeur.store (std::isnan (v) ? defautNormalise : juce::jlimit (0.0f, 1.0f, v), std::memory_order_relaxed);
    }

    float getDefaultValue() const override { return defautNormalise; }
    int getNumSteps() const override { return 2; }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return true; }

    juce::String getText (float v, int) const override
    {
        return (std::isnan (v) ? defautNormalise : v) >= 0.5f ? TRANS ("On") : TRANS ("Off");
    }

    // The framework's words and numbers; other text keeps the current value.
    float getValueForText (const juce::String& texte) const override
    {
        const auto t = texte.trim().toLowerCase();
        for (const auto& mot : { TRANS ("on"), TRANS ("yes"), TRANS ("true") })
            if (t == mot)
                return 1.0f;
        for (const auto& mot : { TRANS ("off"), TRANS ("no"), TRANS ("false") })
            if (t == mot)
                return 0.0f;
        if (commenceParUnNombre (t))
            return t.getIntValue() != 0 ? 1.0f : 0.0f;
        return getValue();
    }

private:
    const float defautNormalise;
    std::atomic<float> valeur;
    const juce::NormalisableRange<float> plage;
};

// A choice whose conversions read a value that is not a number as the default
// choice rather than the first, and that keeps its current choice for typed
// text that names none.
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

    float getValueForText (const juce::String& texte) const override
    {
        const int i = choices.indexOf (texte.trim());
        return i >= 0 ? convertTo0to1 ((float) i) : convertTo0to1 ((float) getIndex());
    }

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
    // Worked out once with the framework's own range, so both mappings below can return the
    // default without calling each other.
    const float defautNormalise = juce::NormalisableRange<float> (minimum, maximum, 0.0f, skew).convertTo0to1 (defaut);

    juce::NormalisableRange<float> plage (
        minimum, maximum,
        [skew, defautNormalise] (float debut, float fin, float proportion) {
            if (std::isnan (proportion))
                proportion = defautNormalise;
            // Zero skips the logarithm and stays exactly at the minimum.
            if (skew != 1.0f && proportion > 0.0f)
                proportion = std::exp (std::log (proportion) / skew);
            return debut + (fin - debut) * proportion;
        },
        [skew, defautNormalise] (float debut, float fin, float v) {
            // Tested before the clamp, since jlimit lets a NaN through.
            if (std::isnan (v))
                return defautNormalise;
            // Clamped before the power: a value below the minimum would give a negative base,
            // whose fractional power is NaN.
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
    // Strict on both sides: a centre on an end would take the log of 0 or divide by log 1. A NaN
    // centre fails the comparison too, leaving the range linear.
    if (minimum < centre && centre < maximum)
        skew = std::log (0.5f) / std::log ((centre - minimum) / (maximum - minimum));

    l.add (std::make_unique<ParametreReel> (juce::ParameterID { id, 1 }, nom, plageGardee (minimum, maximum, skew, defaut),
                                            defaut, unite));
}

// The markers of the table's rows without a centre.
constexpr float sansCentre = -1.0f;
// Needed where -1 is a real value of the range: in -48 to 0 dB, sansCentre would put -1 dB at
// mid-travel.
const float aucunCentre = std::numeric_limits<float>::quiet_NaN();
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout creerParametres()
{
    Layout l;

#define OVRANT_BASCULE(id, nom, defaut) creerBool (l, #id, nom, defaut);
#define OVRANT_CHOIX(id, nom, defaut, ...) creerChoix (l, #id, nom, { __VA_ARGS__ }, defaut);
#define OVRANT_REEL(id, nom, minimum, maximum, defaut, centre, unite) \
    creerReel (l, #id, nom, minimum, maximum, defaut, centre, unite);
    OVRANT_PARAMETRES (OVRANT_BASCULE, OVRANT_CHOIX, OVRANT_REEL)
#undef OVRANT_BASCULE
#undef OVRANT_CHOIX
#undef OVRANT_REEL

    return l;
}

namespace P
{
const char* texte (Id id) noexcept
{
#define OVRANT_TEXTE(id, ...) #id,
    static const char* const textes[] = { OVRANT_PARAMETRES (OVRANT_TEXTE, OVRANT_TEXTE, OVRANT_TEXTE) };
#undef OVRANT_TEXTE
    return id >= 0 && id < nombre ? textes[id] : "";
}
} // namespace P
