/*
 * Lets a frequency slider speak in notes by swapping its text, parsing and change functions.
 * Display goes through texteNote, typing through frequenceNote, and each change through
 * accrocherDemiTon, which pulls the value to a semitone. The panel's methods at the end tie this
 * to a cell and a saved setting. The garde flag is shared by the slider callbacks, to stop the
 * snap from answering its own change.
 */
#include "editor/ModeNote.h"

#include "editor/OvrantPanneau.h"
#include "engine/OvrantAudioProcessor.h"
#include "presets/Reglages.h"

#include <cmath>

namespace
{
    constexpr int octaveMin = -10, octaveMax = 20;

    // The nearest MIDI note of a frequency, in float as the display computes it;
    // -1 when there is none.
    int noteVoisine (double frequence)
    {
        const float x = (float) frequence;

        // Written as a negation so that NaN is refused along with zero and negative values.
        if (! (x > 0.0f) || ! std::isfinite (x))
            return -1;

        // 440 Hz is note 69, and each doubling adds 12: 880 Hz gives 81.
        const float n = 12.0f * std::log2 (x / 440.0f) + 69.0f;
        return std::abs (n) < 1.0e6f ? juce::roundToInt (n) : -1;
    }

    // The integer at the start of a text: leading spaces, an optional minus
    // sign, digits; 0 without digits. Held to the octave range as it is read.
    int octaveLue (juce::String::CharPointerType p)
    {
        while (*p == ' ')
            ++p;

        const bool negatif = *p == '-';
        if (negatif)
            ++p;

        int n = 0;

        // The cap is applied at every digit, so a long run cannot overflow the int: "12345" goes
        // 1, 12, 123, 1000, 1000 and is then held to 20.
        for (; *p >= '0' && *p <= '9'; ++p)
            n = juce::jmin (n * 10 + (int) (*p - '0'), 1000);

        return juce::jlimit (octaveMin, octaveMax, negatif ? -n : n);
    }

    bool memeValeur (const juce::RangedAudioParameter& parametre, double valeur)
    {
        // Compared on the parameter's 0 to 1 scale, so the tolerance is the same whatever its
        // range in hertz.
        return std::abs (parametre.getValue() - parametre.convertTo0to1 ((float) valeur)) <= 1.0e-6f;
    }
}

const juce::StringArray& nomsNotes()
{
    static const juce::StringArray noms { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return noms;
}

juce::String texteNote (double frequence)
{
    const int n = noteVoisine (frequence);
    juce::String nom;

    // Note 69 gives 69 % 12 = 9, "A", and 69 / 12 - 2 = 3, so 440 Hz reads "A3".
    if (n >= 0 && n <= 127)
        nom = nomsNotes()[n % 12] + juce::String (n / 12 - 2);

    const auto hz = std::isfinite (frequence) ? juce::String (juce::roundToInt (frequence)) : juce::String();
    return nom + "  " + hz + " Hz";
}

double frequenceNote (const juce::String& texte, double actuelle)
{
    const auto t = texte.trim().toUpperCase();
    const auto& noms = nomsNotes();

    // A sharp before its natural: "A#2" must not read as "A".
    for (int i = noms.size(); --i >= 0;)
    {
        const auto& nom = noms[i];

        if (t.startsWith (nom) && t.length() > nom.length())
        {
            const int octave = octaveLue (t.getCharPointer() + nom.length());
            // The exponent counts semitones from A3: "A3" gives 36 + 9 - 45 = 0, so 440 Hz, and
            // "C3" gives -9, about 261.63 Hz.
            return 440.0f * std::pow (2.0f, (float) (12 * octave + i - 45) / 12.0f);
        }
    }

    // Reads the leading number and ignores what follows, so "260 HZ" gives 260.
    const double v = t.getDoubleValue();
    return std::isfinite (v) ? v : actuelle;
}

double demiTonVoisin (double frequence)
{
    if (! (frequence > 0.0) || ! std::isfinite (frequence))
        return frequence;

    // 450 Hz lies at about 69.39, which rounds to 69 and gives 440 Hz. The last step uses the same
    // float formula as frequenceNote, so a typed note is already on its semitone.
    const double n = std::round (12.0 * std::log2 (frequence / 440.0) + 69.0);
    return 440.0f * std::pow (2.0f, (float) (n - 69.0) / 12.0f);
}

void accrocherDemiTon (juce::Slider& curseur, bool& garde, juce::RangedAudioParameter* parametre)
{
    // The setValue below notifies synchronously and calls this function again; the flag ends that
    // inner call.
    if (garde)
        return;

    const double a = curseur.getValue();
    const double cible = demiTonVoisin (a);

    // A value already on its semitone is left alone, which avoids a needless notification.
    if (std::abs (cible - a) <= 0.001)
        return;

    const bool avant = garde;
    garde = true;
    // The nearest semitone can fall outside the slider's range, so it is held to the ends. An end
    // value need not be a semitone itself.
    curseur.setValue (cible < curseur.getMinimum() ? curseur.getMinimum() : juce::jmin (cible, curseur.getMaximum()),
                      juce::sendNotificationSync);
    garde = avant;

    // The attachment forwards only the user's changes; for one that came from
    // the parameter, the knob goes back to what the parameter holds.
    if (parametre != nullptr && ! memeValeur (*parametre, curseur.getValue()))
        curseur.setValue (parametre->convertFrom0to1 (parametre->getValue()), juce::dontSendNotification);
}

void poserFonctionsNote (juce::Slider& curseur, std::function<juce::String (double)>& texteOrigine,
                         std::function<double (const juce::String&)>& valeurOrigine, bool actif, bool& garde,
                         juce::RangedAudioParameter* parametre)
{
    // The originals must be copied before the note functions replace them. A filled texteOrigine
    // marks the copy as done, so switching again does not save the note functions as originals.
    if (! texteOrigine)
    {
        texteOrigine = curseur.textFromValueFunction;
        valeurOrigine = curseur.valueFromTextFunction;
    }

    if (actif)
    {
        // The slider keeps these raw pointers in its callbacks, so garde and parametre must stay
        // valid as long as it can call them.
        auto* c = &curseur;
        auto* g = &garde;
        curseur.textFromValueFunction = [] (double v) { return texteNote (v); };
        curseur.valueFromTextFunction = [c] (const juce::String& t) { return frequenceNote (t, c->getValue()); };
        curseur.onValueChange = [c, g, parametre] { accrocherDemiTon (*c, *g, parametre); };
    }
    else
    {
        curseur.textFromValueFunction = texteOrigine;
        curseur.valueFromTextFunction = valeurOrigine;
        curseur.onValueChange = nullptr;
    }

    // Swapping the functions does not redraw the text box, so it is refreshed here with the value
    // unchanged.
    curseur.updateText();
}

//==============================================================================
void OvrantPanneau::brancherModeNote (Case& cellule, const juce::String& id, const juce::String& cle,
                                      const juce::String& titreNote)
{
    cellule.surClic = [this, &cellule, id, cle, titreNote]
    {
        // The click flips the stored setting, not a state kept in the cell, so the two cannot
        // drift apart here.
        const juce::String ecrit (lireReglage (cle, "0") == "1" ? "0" : "1");
        ecrireReglage (cle, ecrit);
        poserModeNote (cellule, id, titreNote, ecrit == "1");
    };

    poserModeNote (cellule, id, titreNote, lireReglage (cle, "0") == "1");
}

void OvrantPanneau::poserModeNote (Case& cellule, const juce::String& id, const juce::String& titreNote, bool actif)
{
    if (cellule.curseur == nullptr)
        return;

    auto* parametre = processeur.parametres.getParameter (id);
    // Leaving note mode restores the parameter's own name, cut to 32 characters.
    const auto nom = parametre != nullptr ? parametre->getName (32) : juce::String();
    cellule.titre.setText (actif ? titreNote : nom, juce::dontSendNotification);
    poserFonctionsNote (*cellule.curseur, cellule.texteOrigine, cellule.valeurOrigine, actif, garde, parametre);
}
