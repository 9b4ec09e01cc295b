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

bool ecrirePreset (const juce::XmlElement& xml, const juce::File& f)
{
    juce::MemoryOutputStream texte;
    xml.writeTo (texte, {});
    return plateforme::remplacerFichier (f, texte.getData(), texte.getDataSize());
}

juce::String nomLegal (const juce::String& tape)
{
    const auto nom = juce::File::createLegalFileName (tape);
    return nom.containsOnly (". ") ? juce::String() : nom;
}

bool nomTient (const juce::String& tape, const juce::String& extension)
{
    return (nomLegal (tape) + extension).getNumBytesAsUTF8() <= 255;
}
