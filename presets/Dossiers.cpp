#include "presets/Dossiers.h"

#include "platform/Fichiers.h"
#include "presets/Reglages.h"
#include "presets/VerrouDonnees.h"

namespace
{
    // How long a move waits for another process that is moving the same user's
    // data; past it the move is not made (the one-time move runs again in the
    // next process).
    constexpr int attenteDeplacementMs = 10000;

    bool existe (const juce::File& f)
    {
        return f.exists() || f.isSymbolicLink();
    }

    // True when f is dossier or lies inside it, also through links.
    bool estDans (const juce::File& f, const juce::File& dossier)
    {
        const auto dans = [] (const juce::File& a, const juce::File& b) { return a == b || a.isAChildOf (b); };
        return dans (f, dossier) || dans (plateforme::cheminReel (f), plateforme::cheminReel (dossier));
    }

    juce::Array<juce::File> enfants (const juce::File& dossier)
    {
        return dossier.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                       juce::File::FollowSymlinks::no);
    }
}

const juce::StringArray& nomsBanques()
{
    static const juce::StringArray noms { "Presets", "EqPresets" };
    return noms;
}

//==============================================================================
juce::File calculerDossierDonnees()
{
    const auto donnees = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Ovrant");
    const auto ancien = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Ovrant");

    // The folders are handed down: nothing below may ask for dossierDonnees(),
    // whose initialisation this is.
    migrerAncienDossier (ancien, donnees);
    return donnees;
}

juce::File dossierDonnees()
{
    static const juce::File dossier = calculerDossierDonnees();
    return dossier;
}

juce::File fichierLayout()
{
    return dossierDonnees().getChildFile ("layout.json");
}

void migrerAncienDossier (const juce::File& ancien, const juce::File& donnees)
{
    if (! ancien.isDirectory())
        return;

    const VerrouDonnees verrou (attenteDeplacementMs);

    // Another process may have finished the move while this one waited.
    if (! verrou.tenu() || ! ancien.isDirectory())
        return;

    donnees.createDirectory();

    for (const auto* nom : { "settings.xml", "layout.json" })
    {
        const auto source = ancien.getChildFile (nom);
        const auto cible = donnees.getChildFile (nom);

        // A pipe or a device left there would make every later write fail.
        if (plateforme::designeFichierOrdinaire (source) && ! existe (cible))
            source.moveFileTo (cible);
    }

    const auto reglage = lireReglageDans (donnees.getChildFile ("settings.xml"), "bankFolder", {});
    deplacerBanques (ancien, racineBanquesSelon (reglage, donnees));

    if (enfants (ancien).isEmpty())
        ancien.deleteFile();
}

//==============================================================================
juce::File racineBanquesSelon (const juce::String& reglage, const juce::File& donnees)
{
    // A relative text never becomes a juce::File: it would be resolved against
    // the current folder of whatever process loaded us.
    if (plateforme::estCheminAbsolu (reglage))
    {
        const juce::File dossier (reglage);

        if (dossier.isDirectory())
            return dossier;
    }

    return donnees;
}

juce::File dossierBanques()
{
    return racineBanquesSelon (lireReglage ("bankFolder", {}), dossierDonnees());
}

bool poserDossierBanques (const juce::File& racine)
{
    // Names are case-sensitive here: only the data folder itself is stored empty.
    return ecrireReglage ("bankFolder", racine == dossierDonnees() ? juce::String() : racine.getFullPathName());
}

//==============================================================================
bool copierArbre (const juce::File& source, const juce::File& cible)
{
    if (source.isSymbolicLink())
        return juce::File::createSymbolicLink (cible, source.getNativeLinkedTarget(), false);

    if (plateforme::estFichierOrdinaire (source))
        return source.copyFileTo (cible);

    // A folder that cannot be listed would copy as an empty one.
    if (! source.isDirectory() || ! source.hasReadAccess() || ! cible.createDirectory().wasOk())
        return false;

    for (const auto& enfant : enfants (source))
        if (! copierArbre (enfant, cible.getChildFile (enfant.getFileName())))
            return false;

    return true;
}

OperationsDossier OperationsDossier::systeme()
{
    // A folder is never moved with juce::File::moveFileTo: across file systems
    // it falls back to a file copy, which cannot copy a folder.
    return { plateforme::renommerSansEcraser, copierArbre };
}

bool deplacerDossier (const juce::File& source, const juce::File& cible, const OperationsDossier& operations)
{
    if (operations.renommer (source, cible))
        return true;

    const bool cibleExistait = existe (cible);

    if (! operations.copier (source, cible))
    {
        if (! cibleExistait)
            cible.deleteRecursively();

        return false;
    }

    source.deleteRecursively();
    return true;
}

BilanDeplacement deplacerBanques (const juce::File& depuis, const juce::File& vers, const OperationsDossier& operations)
{
    BilanDeplacement bilan;
    const VerrouDonnees verrou (attenteDeplacementMs);

    if (! verrou.tenu())
    {
        bilan.reussi = false;
        return bilan;
    }

    // A target root inside a folder that moves would be copied into itself.
    for (const auto& nom : nomsBanques())
    {
        const auto source = depuis.getChildFile (nom);

        if (source.isDirectory() && estDans (vers, source))
        {
            bilan.reussi = false;
            return bilan;
        }
    }

    for (const auto& nom : nomsBanques())
    {
        const auto source = depuis.getChildFile (nom);
        const auto cible = vers.getChildFile (nom);

        if (! source.isDirectory())
            continue;

        if (existe (cible))
        {
            bilan.dejaLa.add (nom);
            continue;
        }

        vers.createDirectory();

        if (! deplacerDossier (source, cible, operations))
        {
            // Put back what moved; a folder that cannot go back stays reported.
            for (const auto& deplace : juce::StringArray (bilan.deplaces))
                if (deplacerDossier (vers.getChildFile (deplace), depuis.getChildFile (deplace), operations))
                    bilan.deplaces.removeString (deplace);

            bilan.reussi = false;
            return bilan;
        }

        bilan.deplaces.add (nom);
    }

    return bilan;
}

BilanDeplacement deplacerBanques (const juce::File& depuis, const juce::File& vers)
{
    return deplacerBanques (depuis, vers, OperationsDossier::systeme());
}
