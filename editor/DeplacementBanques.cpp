#include "editor/DeplacementBanques.h"

#include "editor/Boites.h"
#include "editor/OvrantPanneau.h"
#include "platform/Erreurs.h"
#include "platform/Fichiers.h"
#include "presets/Dossiers.h"

#include <cerrno>

namespace
{
    const juce::String titreBoite ("Bank Folder");

    bool memeDossier (const juce::File& a, const juce::File& b)
    {
        // The paths are compared as given, then after cheminReel, so one folder reached by two
        // paths counts as the same.
        return a == b || plateforme::cheminReel (a) == plateforme::cheminReel (b);
    }

    bool dedans (const juce::File& f, const juce::File& dossier)
    {
        // Both forms are tested here too, as a folder can't be moved into itself, even by a
        // roundabout path.
        return f.isAChildOf (dossier) || plateforme::cheminReel (f).isAChildOf (plateforme::cheminReel (dossier));
    }

    juce::String entreGuillemets (const juce::File& f)
    {
        return "\"" + f.getFullPathName() + "\"";
    }

    // The presets of a bank folder, at any depth, links to them included.
    int compterPresets (const juce::File& banque)
    {
        int n = 0;

        for (const auto& f : banque.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
            if (f.hasFileExtension ("xml"))
                ++n;

        return n;
    }

    juce::String nombre (int n, const juce::String& nom)
    {
        return juce::String (n) + " " + nom + (n == 1 ? "" : "s");
    }

    juce::String cause (const plateforme::EchecFichier& echec)
    {
        // The data lock, held by another process for longer than a move waits.
        if (echec.erreur == EBUSY)
            return "another copy of Ovrant is moving or saving presets";

        return plateforme::texteErreur (echec.erreur);
    }
}

ProjetBanques preparerDeplacementBanques (const juce::File& ancien, const juce::File& cible)
{
    ProjetBanques projet;

    if (memeDossier (cible, ancien))
        return projet;

    if (dedans (cible, ancien))
    {
        projet.suite = ProjetBanques::Suite::refus;
        projet.texte = entreGuillemets (cible) + " is inside the current bank folder. Nothing was changed.";
        return projet;
    }

    for (const auto& nom : nomsBanques())
    {
        const auto la = cible.getChildFile (nom);

        if (la.isDirectory())
        {
            projet.dejaLa.add (nom);
        }
        else if (la.exists() || la.isSymbolicLink())
        {
            // A file of that name is no bank, and it would stand in the way.
            projet.suite = ProjetBanques::Suite::refus;
            projet.texte = "The banks cannot move to " + entreGuillemets (cible) + ": " + entreGuillemets (la)
                           + (la.isSymbolicLink() ? " is a link" : " is a file")
                           + ", not a bank folder, and stands in the way. Nothing was changed.";
            return projet;
        }
        else if (ancien.getChildFile (nom).isDirectory())
        {
            projet.aDeplacer.add (nom);
        }
    }

    projet.suite = ProjetBanques::Suite::question;
    projet.texte << "The banks will live in\n" << cible.getFullPathName() << "\n\n";

    if (! projet.aDeplacer.isEmpty())
        projet.texte << "Moved there from " << ancien.getFullPathName() << ":\n"
                     << projet.aDeplacer.joinIntoString (", ") << "\n\n";

    if (! projet.dejaLa.isEmpty())
    {
        projet.texte << "Already there, used as they are:\n" << projet.dejaLa.joinIntoString (", ");

        // The current bank's folders of those names are no longer used.
        juce::StringArray restent;

        for (const auto& nom : projet.dejaLa)
            if (const auto ici = ancien.getChildFile (nom); ici.isDirectory() && ! memeDossier (ici, cible.getChildFile (nom)))
                if (const int n = compterPresets (ici); n > 0)
                    restent.add (nombre (n, "preset") + " in " + ici.getFullPathName());

        if (! restent.isEmpty())
            projet.texte << "\n\nLeft behind, no longer used:\n" << restent.joinIntoString ("\n");
    }

    return projet;
}

juce::String texteEchecBanques (const juce::File& ancien, const juce::File& cible, const BilanDeplacement& bilan)
{
    const auto& echec = bilan.echec;
    auto texte = "The banks could not be moved to " + entreGuillemets (cible) + " because " + cause (echec);

    if (echec.chemin != juce::File() && echec.chemin != cible)
        texte << " (at " << entreGuillemets (echec.chemin) << ")";

    texte << ". They stay in " << entreGuillemets (ancien) << ".";

    if (! bilan.deplaces.isEmpty())
        texte << " " << bilan.deplaces.joinIntoString (" and ") << " could not be put back and "
              << (bilan.deplaces.size() == 1 ? "is" : "are") << " still in " << entreGuillemets (cible) << ".";

    return texte;
}

juce::String texteRestesBanques (const juce::File& ancien, const juce::File& cible, const BilanDeplacement& bilan)
{
    constexpr int lignesMax = 5;
    const auto pourquoi = bilan.echec.erreur != 0 ? cause (bilan.echec) : juce::String ("they changed after they were copied");
    auto texte = "The banks now live in " + entreGuillemets (cible) + ". Old files could not be removed from "
                 + entreGuillemets (ancien) + " because " + pourquoi + ":";

    for (int i = 0; i < (int) bilan.restes.size() && i < lignesMax; ++i)
        texte << "\n" << nombre (bilan.restes[(size_t) i].second, "file") << " in "
              << entreGuillemets (bilan.restes[(size_t) i].first);

    if ((int) bilan.restes.size() > lignesMax)
        texte << "\nand " << nombre ((int) bilan.restes.size() - lignesMax, "other folder");

    return texte;
}

FinDeplacement deplacerVersRacine (const juce::File& ancien, const juce::File& cible)
{
    const auto donnees = dossierDonnees();
    const auto bilan = deplacerBanques (ancien, cible, donnees, texteDossierBanques (cible, donnees));

    if (! bilan)
        return { false, texteEchecBanques (ancien, cible, bilan) };

    return { true, bilan.restes.empty() ? juce::String() : texteRestesBanques (ancien, cible, bilan) };
}

void avertirDossierBanques (const juce::String& message)
{
    montrerBoite (juce::MessageBoxOptions()
                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                      .withTitle (titreBoite)
                      .withMessage (message)
                      .withButton ("OK"),
                  nullptr);
}

void changerDossierBanques (const juce::File& cible, juce::Component& proprietaire,
                         std::function<void (const juce::File&)> repointer)
{
    const auto ancien = dossierBanques();
    const auto projet = preparerDeplacementBanques (ancien, cible);

    if (projet.suite == ProjetBanques::Suite::rien)
        return;

    if (projet.suite == ProjetBanques::Suite::refus)
    {
        avertirDossierBanques (projet.texte);
        return;
    }

    juce::Component::SafePointer<juce::Component> vivant (&proprietaire);

    montrerBoite (juce::MessageBoxOptions()
                      .withIconType (juce::MessageBoxIconType::QuestionIcon)
                      .withTitle (titreBoite)
                      .withMessage (projet.texte)
                      .withButton ("Move")
                      .withButton ("Cancel"),
                  [vivant, ancien, cible, repointer = std::move (repointer)] (int resultat)
                  {
                      if (vivant == nullptr || resultat != 1)
                          return;

                      const auto fin = deplacerVersRacine (ancien, cible);

                      if (fin.bascule && repointer)
                          repointer (cible);

                      if (fin.message.isNotEmpty())
                          avertirDossierBanques (fin.message);
                  });
}

// The leading :: picks the free function; without it the name would find this method. Capturing
// this is sound because the callback runs only while the panel, passed as the owner, exists.
void OvrantPanneau::changerDossierBanques (const juce::File& cible)
{
    ::changerDossierBanques (cible, *this, [this] (const juce::File& racine)
    {
        barreSon.changerDossier (racine.getChildFile ("Presets"));
        barreEq.changerDossier (racine.getChildFile ("EqPresets"));
    });
}
