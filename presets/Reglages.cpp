#include "presets/Reglages.h"

#include "engine/XmlSur.h"
#include "platform/Fichiers.h"
#include "platform/LectureBornee.h"
#include "presets/Dossiers.h"
#include "presets/VerrouDonnees.h"

#include <cerrno>
#include <cstdio>

std::function<juce::String (const juce::String&)> lectureReglage;
std::function<void (const juce::String&, const juce::String&)> ecritureReglage;

namespace
{
    // A write waits this long for another process's write or move. Past it,
    // it fails: written anyway, it could put back a bank folder that a move
    // has just switched.
    constexpr int attenteEcritureMs = 2000;

    juce::Array<EcouteurReglages*>& ecouteurs()
    {
        static juce::Array<EcouteurReglages*> liste;
        return liste;
    }
}

void ajouterEcouteurReglages (EcouteurReglages* e)
{
    ecouteurs().addIfNotAlreadyThere (e);
}

void retirerEcouteurReglages (EcouteurReglages* e)
{
    ecouteurs().removeFirstMatchingValue (e);
}

std::unique_ptr<juce::XmlElement> analyserReglages (const juce::File& fichier)
{
    // Bounded and without waiting: a pipe, a device or an oversized file reads
    // as no file.
    juce::MemoryBlock contenu;

    if (! plateforme::lireFichierBorne (fichier, (size_t) tailleXmlMaximale, contenu))
        return {};

    // Parsed from text, so that the parser has no file to resolve external
    // entities against; a DTD or a deep nesting is refused outright.
    return lireXmlSur (juce::String::createStringFromData (contenu.getData(), (int) contenu.getSize()));
}

juce::String lireReglageDans (const juce::File& fichier, const juce::String& cle, const juce::String& parDefaut)
{
    if (const auto racine = analyserReglages (fichier))
        if (racine->hasAttribute (cle))
            return racine->getStringAttribute (cle);

    return parDefaut;
}

bool ecrireReglageDans (const juce::File& fichier, const juce::String& cle, const juce::String& valeur, int* erreur)
{
    const auto echec = [erreur] (int code) {
        if (erreur != nullptr)
            *erreur = code != 0 ? code : EIO;

        return false;
    };

    const VerrouDonnees verrou (attenteEcritureMs);

    if (! verrou.tenu())
        return echec (EBUSY);

    // Only a regular file is rewritten, through a link the one it leads to; a
    // pipe, a device, a folder or a link to one or to nothing is left alone.
    if ((fichier.exists() || fichier.isSymbolicLink()) && ! plateforme::designeFichierOrdinaire (fichier))
        return echec (fichier.isDirectory() ? EISDIR : EINVAL);

    const auto cible = plateforme::cheminReel (fichier);
    auto racine = analyserReglages (cible);

    if (racine == nullptr)
    {
        // A damaged file is kept aside before a fresh one replaces it.
        if (cible.existsAsFile() && cible.getSize() > 0
             && std::rename (cible.getFullPathName().toRawUTF8(),
                             cible.getSiblingFile (cible.getFileName() + ".bad").getFullPathName().toRawUTF8()) != 0)
            return echec (errno);

        racine = std::make_unique<juce::XmlElement> ("OvrantSettings");
    }

    racine->setAttribute (cle, valeur);

    juce::Array<juce::File> crees;
    plateforme::EchecFichier dossier;

    if (! plateforme::creerDossiers (cible.getParentDirectory(), crees, dossier))
        return echec (dossier.erreur);

    juce::MemoryOutputStream texte;
    racine->writeTo (texte, {});
    return plateforme::remplacerFichier (cible, texte.getData(), texte.getDataSize(), {}, erreur);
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
    int erreur = 0;
    const bool ecrit = ecrireReglageDans (fichierReglages(), cle, valeur, &erreur);

    // A listener may go while it is told (its window closes).
    const auto liste = ecouteurs();

    for (auto* e : liste)
        if (ecouteurs().contains (e))
            e->reglageEcrit (cle, ecrit ? 0 : erreur);

    return ecrit;
}
