#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// A fresh folder under the system's temporary folder (made atomically, with a
// unique name), deleted with everything in it.
inline juce::File creerDossierTemporaire()
{
    auto modele = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("ovrant-XXXXXX").getFullPathName().toStdString();

    if (::mkdtemp (modele.data()) == nullptr)
        std::abort();

    return juce::File (modele);
}

class DossierTemporaire
{
public:
    DossierTemporaire() : chemin (creerDossierTemporaire()) {}
    ~DossierTemporaire() { chemin.deleteRecursively(); }

    DossierTemporaire (const DossierTemporaire&) = delete;
    DossierTemporaire& operator= (const DossierTemporaire&) = delete;

    const juce::File& dossier() const noexcept { return chemin; }
    juce::File operator/ (const juce::String& relatif) const { return chemin.getChildFile (relatif); }

private:
    juce::File chemin;
};
