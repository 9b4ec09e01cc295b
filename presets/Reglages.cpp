#include "presets/Reglages.h"

#include "engine/XmlSur.h"
#include "presets/Dossiers.h"
#include "presets/VerrouDonnees.h"

std::function<juce::String (const juce::String&)> lectureReglage;
std::function<void (const juce::String&, const juce::String&)> ecritureReglage;

namespace
{
    // A write waits this long for another process's write or move; past it, it
    // writes anyway rather than lose the value.
    constexpr int attenteEcritureMs = 2000;
}

std::unique_ptr<juce::XmlElement> analyserReglages (const juce::File& fichier)
{
    if (! fichier.existsAsFile())
        return {};

    // Parsed from text, so that the parser has no file to resolve external
    // entities against; a DTD or a deep nesting is refused outright.
    return lireXmlSur (fichier.loadFileAsString());
}

juce::String lireReglageDans (const juce::File& fichier, const juce::String& cle, const juce::String& parDefaut)
{
    if (const auto racine = analyserReglages (fichier))
        if (racine->hasAttribute (cle))
            return racine->getStringAttribute (cle);

    return parDefaut;
}

bool ecrireReglageDans (const juce::File& fichier, const juce::String& cle, const juce::String& valeur)
{
    const VerrouDonnees verrou (attenteEcritureMs);

    auto racine = analyserReglages (fichier);

    if (racine == nullptr)
    {
        // A damaged file is kept aside before a fresh one replaces it.
        if (fichier.existsAsFile() && fichier.getSize() > 0
             && ! fichier.moveFileTo (fichier.getSiblingFile (fichier.getFileName() + ".bad")))
            return false;

        racine = std::make_unique<juce::XmlElement> ("OvrantSettings");
    }

    racine->setAttribute (cle, valeur);
    fichier.getParentDirectory().createDirectory();
    return racine->writeTo (fichier);
}

juce::File fichierReglages()
{
    return fichierLayout().getSiblingFile ("settings.xml");
}

juce::String lireReglage (const juce::String& cle, const juce::String& parDefaut)
{
    return lireReglageDans (fichierReglages(), cle, parDefaut);
}

bool ecrireReglage (const juce::String& cle, const juce::String& valeur)
{
    return ecrireReglageDans (fichierReglages(), cle, valeur);
}
