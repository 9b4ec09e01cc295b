#include "presets/Dossiers.h"

#include "platform/Fichiers.h"
#include "presets/Reglages.h"
#include "presets/VerrouDonnees.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    using plateforme::existe;

    // How long a move waits for another process that is moving the same user's
    // data; past it the move is not made (the one-time move runs again in the
    // next process).
    constexpr int attenteDeplacementMs = 10000;

    // At the first use of the data folder a move cut short is settled only
    // when no other process is moving now: a save holds the lock for far less.
    constexpr int attenteRepriseMs = 2000;

    bool estDossierReel (const juce::File& f)
    {
        struct stat s;
        return ::lstat (f.getFullPathName().toRawUTF8(), &s) == 0 && S_ISDIR (s.st_mode);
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

    int compterFichiers (const juce::File& dossier)
    {
        return dossier.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no).size();
    }

    juce::File fichierReglagesDans (const juce::File& donnees)
    {
        return donnees.getChildFile ("settings.xml");
    }

    // The stored "bankFolder" text; nothing when the file or the key is missing.
    std::optional<juce::String> reglageLu (const juce::File& donnees)
    {
        if (const auto racine = analyserReglages (fichierReglagesDans (donnees)))
            if (racine->hasAttribute ("bankFolder"))
                return racine->getStringAttribute ("bankFolder");

        return {};
    }

    //==========================================================================
    // What a move's record holds: the roots, the switch's setting, the step,
    // and how each bank folder it began to move goes ("rename" or "copy").
    struct Releve
    {
        juce::File depuis, vers;
        std::optional<juce::String> reglage;
        bool bascule = false;
        std::vector<std::pair<juce::String, juce::String>> banques;
    };

    bool ecrireReleve (const juce::File& fichier, const Releve& r, plateforme::EchecFichier& echec)
    {
        juce::XmlElement racine ("OvrantMove");
        racine.setAttribute ("from", r.depuis.getFullPathName());
        racine.setAttribute ("to", r.vers.getFullPathName());

        if (r.reglage)
            racine.setAttribute ("bankFolder", *r.reglage);

        racine.setAttribute ("step", r.bascule ? "remove" : "copy");

        for (const auto& [nom, comment] : r.banques)
        {
            auto* banque = racine.createNewChildElement ("Bank");
            banque->setAttribute ("name", nom);
            banque->setAttribute ("how", comment);
        }

        juce::MemoryOutputStream texte;
        racine.writeTo (texte, {});
        int erreur = 0;

        if (plateforme::remplacerFichier (fichier, texte.getData(), texte.getDataSize(), {}, &erreur))
            return true;

        echec = { erreur, fichier };
        return false;
    }

    std::optional<Releve> lireReleve (const juce::File& fichier)
    {
        const auto xml = analyserReglages (fichier);

        if (xml == nullptr || ! xml->hasTagName ("OvrantMove"))
            return {};

        const auto depuis = xml->getStringAttribute ("from"), vers = xml->getStringAttribute ("to");

        if (! plateforme::estCheminAbsolu (depuis) || ! plateforme::estCheminAbsolu (vers))
            return {};

        Releve r;
        r.depuis = juce::File (depuis);
        r.vers = juce::File (vers);
        r.bascule = xml->getStringAttribute ("step") == "remove";

        if (xml->hasAttribute ("bankFolder"))
            r.reglage = xml->getStringAttribute ("bankFolder");

        for (const auto* banque : xml->getChildWithTagNameIterator ("Bank"))
        {
            const auto nom = banque->getStringAttribute ("name"), comment = banque->getStringAttribute ("how");

            if (! nomsBanques().contains (nom) || (comment != "rename" && comment != "copy"))
                return {};

            r.banques.push_back ({ nom, comment });
        }

        return r;
    }

    bool supprimerReleve (const juce::File& fichier)
    {
        plateforme::EchecFichier echec;
        return (::unlink (fichier.getFullPathName().toRawUTF8()) == 0 || errno == ENOENT)
               && plateforme::synchroniserDossier (fichier.getParentDirectory(), echec);
    }

    // After the switch or not: the setting names the target, or the record
    // says so for a move without a setting.
    bool estBascule (const Releve& r, const juce::File& donnees)
    {
        return r.bascule || (r.reglage && reglageLu (donnees) == r.reglage);
    }

    //==========================================================================
    // Before the switch: the renamed folders go back and the copies go, each
    // copy only while its source is still whole. False when something could
    // not be undone; the names of the folders still in the target are added
    // to pasRevenus.
    bool defaire (const Releve& r, juce::StringArray& pasRevenus)
    {
        bool entier = true;
        plateforme::EchecFichier echec;

        for (const auto& [nom, comment] : r.banques)
        {
            const auto source = r.depuis.getChildFile (nom), cible = r.vers.getChildFile (nom);

            if (! existe (cible))
                continue;

            bool revenu = false;

            if (comment == "rename")
            {
                // A source made again meanwhile would be overwritten: both stay.
                revenu = ! existe (source) && plateforme::renommerSansEcraser (cible, source)
                         && plateforme::synchroniserDossier (r.vers, echec)
                         && plateforme::synchroniserDossier (r.depuis, echec);
            }
            else if (source.isDirectory())
            {
                revenu = cible.deleteRecursively() && ! existe (cible);
            }

            if (! revenu)
            {
                entier = false;

                if (existe (cible))
                    pasRevenus.addIfNotAlreadyThere (nom);
            }
        }

        return entier;
    }

    void ajouterReste (BilanDeplacement& bilan, const juce::File& dossier, int nombre)
    {
        for (auto& [d, n] : bilan.restes)
        {
            if (d == dossier)
            {
                n += nombre;
                return;
            }
        }

        bilan.restes.push_back ({ dossier, nombre });
    }

    // After the switch: removes from ancien each file and link whose twin in
    // nouveau is identical, then the folders left empty. The rest stays and
    // is counted.
    void retirerDoublons (const juce::File& ancien, const juce::File& nouveau, BilanDeplacement& bilan,
                          const std::function<void()>& apresChaque)
    {
        const auto retenir = [&bilan] (int code, const juce::File& chemin) {
            if (bilan.echec.erreur == 0)
                bilan.echec = { code != 0 ? code : EIO, chemin };
        };

        // The same file seen through a link is in the bank: never removed.
        if (plateforme::memeEntree (ancien, nouveau))
            return;

        if (estDossierReel (ancien))
        {
            juce::StringArray noms;
            plateforme::EchecFichier echec;

            if (! plateforme::listerDossier (ancien, noms, echec))
            {
                retenir (echec.erreur, ancien);
                ajouterReste (bilan, ancien, juce::jmax (1, compterFichiers (ancien)));
                return;
            }

            for (const auto& nom : noms)
                retirerDoublons (ancien.getChildFile (nom), nouveau.getChildFile (nom), bilan, apresChaque);

            if (::rmdir (ancien.getFullPathName().toRawUTF8()) != 0 && errno != ENOTEMPTY && errno != EEXIST)
                retenir (errno, ancien);

            return;
        }

        if (! plateforme::memeContenu (ancien, nouveau))
        {
            ajouterReste (bilan, ancien.getParentDirectory(), 1);
            return;
        }

        if (::unlink (ancien.getFullPathName().toRawUTF8()) != 0)
        {
            retenir (errno, ancien);
            ajouterReste (bilan, ancien.getParentDirectory(), 1);
        }

        if (apresChaque)
            apresChaque();
    }

    void retirerAnciens (const Releve& r, BilanDeplacement& bilan, const std::function<void()>& apresChaque)
    {
        for (const auto& [nom, comment] : r.banques)
        {
            const auto ancien = r.depuis.getChildFile (nom), nouveau = r.vers.getChildFile (nom);

            if (existe (ancien) && existe (nouveau))
                retirerDoublons (ancien, nouveau, bilan, apresChaque);
        }

        plateforme::EchecFichier echec;
        plateforme::synchroniserDossier (r.depuis, echec);
    }

    // The folders a failed move made for its target root, when left empty.
    void retirerCrees (const juce::Array<juce::File>& crees)
    {
        for (int i = crees.size(); --i >= 0;)
            ::rmdir (crees.getReference (i).getFullPathName().toRawUTF8());
    }
}

const juce::StringArray& nomsBanques()
{
    static const juce::StringArray noms { "Presets", "EqPresets" };
    return noms;
}

std::function<void (int)>& crochetEtapeDeplacement()
{
    static std::function<void (int)> crochet;
    return crochet;
}

juce::File fichierDeplacement (const juce::File& donnees)
{
    return donnees.getChildFile ("bank-move.xml");
}

//==============================================================================
juce::File calculerDossierDonnees()
{
    const auto donnees = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Ovrant");
    const auto ancien = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Ovrant");

    // The folders are handed down: nothing below may ask for dossierDonnees(),
    // whose initialisation this is. A move cut short is settled first, so that
    // the one-time move finds the banks where they are.
    reprendreDeplacement (donnees);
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

    const auto reglage = lireReglageDans (fichierReglagesDans (donnees), "bankFolder", {});
    deplacerBanques (ancien, racineBanquesSelon (reglage, donnees), donnees, std::nullopt);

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

juce::String texteDossierBanques (const juce::File& racine, const juce::File& donnees)
{
    // Names are case-sensitive here: only the data folder itself is stored empty.
    return racine == donnees ? juce::String() : racine.getFullPathName();
}

bool poserDossierBanques (const juce::File& racine)
{
    return ecrireReglage ("bankFolder", texteDossierBanques (racine, dossierDonnees()));
}

//==============================================================================
bool copierArbre (const juce::File& source, const juce::File& cible, plateforme::EchecFichier& echec,
                  const std::function<void()>& apresChaque)
{
    const auto fait = [&apresChaque] {
        if (apresChaque)
            apresChaque();

        return true;
    };

    const auto echouer = [&echec] (int code, const juce::File& chemin) {
        echec = { code != 0 ? code : EIO, chemin };
        return false;
    };

    struct stat s;

    if (::lstat (source.getFullPathName().toRawUTF8(), &s) != 0)
        return echouer (errno, source);

    if (S_ISLNK (s.st_mode))
    {
        const auto lien = source.getNativeLinkedTarget();

        if (::symlink (lien.toRawUTF8(), cible.getFullPathName().toRawUTF8()) != 0)
            return echouer (errno, cible);

        return plateforme::memeContenu (source, cible) ? fait() : echouer (EIO, cible);
    }

    if (S_ISREG (s.st_mode))
        return plateforme::copierFichier (source, cible, echec) && fait();

    // A pipe, a socket or a device is no preset, and reading one could block.
    if (! S_ISDIR (s.st_mode))
        return echouer (EINVAL, source);

    juce::StringArray noms;

    if (! plateforme::listerDossier (source, noms, echec))
        return false;

    if (::mkdir (cible.getFullPathName().toRawUTF8(), 0777) != 0)
        return echouer (errno, cible);

    fait();

    for (const auto& nom : noms)
        if (! copierArbre (source.getChildFile (nom), cible.getChildFile (nom), echec, apresChaque))
            return false;

    return plateforme::synchroniserDossier (cible, echec);
}

OperationsDossier OperationsDossier::systeme()
{
    // A folder is never moved with juce::File::moveFileTo: across file systems
    // it falls back to a file copy, which cannot copy a folder.
    return { plateforme::renommerSansEcraser, copierArbre };
}

//==============================================================================
void reprendreDeplacement (const juce::File& donnees)
{
    const auto fichier = fichierDeplacement (donnees);

    if (! existe (fichier))
        return;

    const VerrouDonnees verrou (attenteRepriseMs);

    if (! verrou.tenu())
        return;

    // A record that is not one of ours is left for a new move to replace.
    const auto releve = lireReleve (fichier);

    if (! releve)
        return;

    if (estBascule (*releve, donnees))
    {
        BilanDeplacement bilan;
        retirerAnciens (*releve, bilan, {});
        supprimerReleve (fichier);
    }
    else
    {
        juce::StringArray pasRevenus;

        if (defaire (*releve, pasRevenus))
            supprimerReleve (fichier);
    }
}

BilanDeplacement deplacerBanques (const juce::File& depuis, const juce::File& vers, const juce::File& donnees,
                                  const std::optional<juce::String>& reglage, const OperationsDossier& operations)
{
    BilanDeplacement bilan;

    const auto refuser = [&bilan] (const plateforme::EchecFichier& echec) {
        bilan.reussi = false;
        bilan.echec = echec;
        return bilan;
    };

    const VerrouDonnees verrou (attenteDeplacementMs);

    if (! verrou.tenu())
        return refuser ({ EBUSY, {} });

    reprendreDeplacement (donnees);

    // A target root inside a folder that moves would be copied into itself.
    for (const auto& nom : nomsBanques())
    {
        const auto source = depuis.getChildFile (nom);

        if (source.isDirectory() && estDans (vers, source))
            return refuser ({ EINVAL, vers });
    }

    juce::StringArray aDeplacer;

    for (const auto& nom : nomsBanques())
    {
        if (! depuis.getChildFile (nom).isDirectory())
            continue;

        if (existe (vers.getChildFile (nom)))
            bilan.dejaLa.add (nom);
        else
            aDeplacer.add (nom);
    }

    const auto reglages = fichierReglagesDans (donnees);
    plateforme::EchecFichier echec;
    juce::Array<juce::File> crees, creesDonnees;
    int erreur = 0;

    // Before anything moved: the folders made for the target go.
    const auto abandonner = [&] (const plateforme::EchecFichier& cause) {
        retirerCrees (crees);
        return refuser (cause);
    };

    // A root that is not a folder would be stored, then ignored at the next read.
    if ((reglage || ! aDeplacer.isEmpty()) && ! plateforme::creerDossiers (vers, crees, echec))
        return abandonner (echec);

    if (aDeplacer.isEmpty())
    {
        if (reglage && ! ecrireReglageDans (reglages, "bankFolder", *reglage, &erreur))
            return abandonner ({ erreur, reglages });

        return bilan;
    }

    // A stale setting that already names the target would read as switched.
    if (reglage && reglageLu (donnees) == reglage
         && ! ecrireReglageDans (reglages, "bankFolder", texteDossierBanques (depuis, donnees), &erreur))
        return abandonner ({ erreur, reglages });

    if (! plateforme::creerDossiers (donnees, creesDonnees, echec))
        return abandonner (echec);

    const auto fichier = fichierDeplacement (donnees);
    Releve releve { depuis, vers, reglage, false, {} };

    if (! ecrireReleve (fichier, releve, echec))
        return abandonner (echec);

    int etape = 0;
    const std::function<void()> avancer = [&etape] {
        if (auto& crochet = crochetEtapeDeplacement())
            crochet (++etape);
    };

    avancer();

    // Before the switch: what the move made goes, and the record once nothing
    // of it is left.
    const auto echouer = [&] (const plateforme::EchecFichier& cause) {
        juce::StringArray pasRevenus;

        if (defaire (releve, pasRevenus))
            supprimerReleve (fichier);

        abandonner (cause);
        bilan.deplaces = pasRevenus;
        return bilan;
    };

    for (const auto& nom : aDeplacer)
    {
        const auto source = depuis.getChildFile (nom), cible = vers.getChildFile (nom);
        releve.banques.push_back ({ nom, "rename" });

        if (! ecrireReleve (fichier, releve, echec))
            return echouer (echec);

        avancer();

        if (operations.renommer (source, cible))
        {
            if (! plateforme::synchroniserDossier (vers, echec) || ! plateforme::synchroniserDossier (depuis, echec))
                return echouer (echec);

            bilan.deplaces.add (nom);
            avancer();
            continue;
        }

        // Something that came in its place meanwhile is not the move's to remove.
        if (existe (cible))
            return echouer ({ EEXIST, cible });

        releve.banques.back().second = "copy";

        if (! ecrireReleve (fichier, releve, echec))
            return echouer (echec);

        avancer();

        if (! operations.copier (source, cible, echec, avancer) || ! plateforme::synchroniserDossier (vers, echec))
            return echouer (echec);

        bilan.deplaces.add (nom);
    }

    // A switch that may not last: nothing more is removed, and the next start
    // settles it by what the disk then holds.
    const auto enSuspens = [&] (const plateforme::EchecFichier& cause) {
        bilan.echec = cause;

        for (const auto& [nom, comment] : releve.banques)
            if (comment == "copy")
                ajouterReste (bilan, depuis.getChildFile (nom), compterFichiers (depuis.getChildFile (nom)));

        return bilan;
    };

    if (reglage && ! ecrireReglageDans (reglages, "bankFolder", *reglage, &erreur))
        return reglageLu (donnees) == reglage ? enSuspens ({ erreur, reglages }) : echouer ({ erreur, reglages });

    avancer();

    releve.bascule = true;

    if (! ecrireReleve (fichier, releve, echec) && ! reglage)
    {
        const auto lu = lireReleve (fichier);
        return lu && lu->bascule ? enSuspens (echec) : echouer (echec);
    }

    avancer();
    retirerAnciens (releve, bilan, avancer);
    supprimerReleve (fichier);
    avancer();
    return bilan;
}

BilanDeplacement deplacerBanques (const juce::File& depuis, const juce::File& vers, const OperationsDossier& operations)
{
    return deplacerBanques (depuis, vers, dossierDonnees(), std::nullopt, operations);
}

BilanDeplacement deplacerBanques (const juce::File& depuis, const juce::File& vers)
{
    return deplacerBanques (depuis, vers, OperationsDossier::systeme());
}
