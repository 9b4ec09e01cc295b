#include "presets/VerrouDonnees.h"

#include "platform/Fichiers.h"

namespace
{
    // One object per process: it counts re-entries, while a second descriptor
    // on the same file would release the first one's lock when it closes. The
    // file lies where only the user can write, so no one else can hold it.
    plateforme::VerrouFichier& verrouProcessus()
    {
        static plateforme::VerrouFichier verrou (fichierVerrouDonneesImpose() != juce::File() ? fichierVerrouDonneesImpose()
                                                                                             : fichierVerrouDonneesParDefaut());
        return verrou;
    }
}

juce::File fichierVerrouDonneesParDefaut()
{
    const auto dossier = plateforme::dossierPrive();
    return dossier == juce::File() ? juce::File() : dossier.getChildFile ("Ovrant-donnees.lock");
}

juce::File& fichierVerrouDonneesImpose()
{
    static juce::File fichier;
    return fichier;
}

VerrouDonnees::VerrouDonnees (int attenteMs)
    : pris (verrouProcessus().entrer (attenteMs))
{
}

VerrouDonnees::~VerrouDonnees()
{
    if (pris)
        verrouProcessus().sortir();
}
