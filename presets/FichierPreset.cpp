/*
 * Reads presets through a size limit and the guarded XML parser, writes them by way of a temporary
 * file and a rename, and turns typed names into usable file names.
 */
#include "presets/FichierPreset.h"

#include "engine/XmlSur.h"
#include "platform/LectureBornee.h"

#include <cstdio>

std::unique_ptr<juce::XmlElement> lirePreset (const juce::File& f)
{
    juce::MemoryBlock contenu;

    if (! plateforme::lireFichierBorne (f, (size_t) tailleXmlMaximale, contenu))
        return {};

    return lireXmlSur (juce::String::createStringFromData (contenu.getData(), (int) contenu.getSize()));
}

bool ecrirePreset (const juce::XmlElement& xml, const juce::File& f)
{
    if (f.getFullPathName().isEmpty())
        return false;

    // A sibling lies in f's own folder, so the rename stays within one directory; the random part
    // keeps two writers of the same preset off each other's temporary file.
    const auto temporaire = f.getSiblingFile ("." + f.getFileName() + "."
                                              + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())
                                              + ".tmp");
    bool ok = false;

    {
        // The inner scope closes the stream before the rename.
        juce::FileOutputStream sortie (temporaire);

        if (sortie.openedOk())
        {
            xml.writeTo (sortie, {});
            sortie.flush();
            ok = sortie.getStatus().wasOk();
        }
    }

    // rename() replaces the target in one step; a folder in its place makes it fail.
    ok = ok && std::rename (temporaire.getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8()) == 0;

    if (! ok)
        temporaire.deleteFile();

    return ok;
}

juce::String nomLegal (const juce::String& tape)
{
    const auto nom = juce::File::createLegalFileName (tape);
    // containsOnly is also true of an empty text, so "", "." and ".. ." all give the empty result.
    return nom.containsOnly (". ") ? juce::String() : nom;
}
