#include "presets/FichierPreset.h"

#include "engine/XmlSur.h"
#include "platform/Fichiers.h"
#include "platform/LectureBornee.h"

std::unique_ptr<juce::XmlElement> lirePreset (const juce::File& f)
{
    juce::MemoryBlock contenu;

    if (! plateforme::lireFichierBorne (f, (size_t) tailleXmlMaximale, contenu))
        return {};

    return lireXmlSur (juce::String::createStringFromData (contenu.getData(), (int) contenu.getSize()));
}

bool ecrirePreset (const juce::XmlElement& xml, const juce::File& f, int* erreur)
{
    juce::MemoryOutputStream texte;
    xml.writeTo (texte, {});
    return plateforme::remplacerFichier (f, texte.getData(), texte.getDataSize(), {}, erreur);
}

juce::String nomLegal (const juce::String& tape)
{
    // The characters of the framework's legal form, but not its cut at 128
    // characters: names longer than that and alike up to there would name one
    // file.
    const auto nom = tape.removeCharacters ("\"#@,;:<>*^|?\\/");
    return nom.containsOnly (". ") ? juce::String() : nom;
}

bool nomTient (const juce::String& tape, const juce::String& extension)
{
    return (nomLegal (tape) + extension).getNumBytesAsUTF8() <= 255;
}
