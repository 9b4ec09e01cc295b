#include "editor/DeplacementBanques.h"

#include "editor/OvrantPanneau.h"
#include "platform/Fichiers.h"
#include "presets/Dossiers.h"

namespace
{
    const juce::String titreBoite ("Bank Folder");

    bool memeDossier (const juce::File& a, const juce::File& b)
    {
        return a == b || plateforme::cheminReel (a) == plateforme::cheminReel (b);
    }

    bool dedans (const juce::File& f, const juce::File& dossier)
    {
        return f.isAChildOf (dossier) || plateforme::cheminReel (f).isAChildOf (plateforme::cheminReel (dossier));
    }

    juce::String entreGuillemets (const juce::File& f)
    {
        return "\"" + f.getFullPathName() + "\"";
    }

    void montrer (const juce::MessageBoxOptions& options, std::function<void (int)> resultat)
    {
        if (auto& montreur = montreurBoiteBanques())
            montreur (options, std::move (resultat));
        else
            juce::AlertWindow::showAsync (options, std::move (resultat));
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
        projet.texte << "Already there, used as they are:\n" << projet.dejaLa.joinIntoString (", ");

    return projet;
}

juce::String texteEchecBanques (const juce::File& ancien, const juce::File& cible)
{
    return "The banks could not be moved to " + entreGuillemets (cible)
           + " (disk full or protected folder?). They stay in " + entreGuillemets (ancien) + ".";
}

juce::String deplacerVersRacine (const juce::File& ancien, const juce::File& cible)
{
    cible.createDirectory();

    // A root that is not a folder would be stored, then ignored at the next read.
    if (! cible.isDirectory())
        return texteEchecBanques (ancien, cible);

    const auto bilan = deplacerBanques (ancien, cible);

    if (! bilan)
        return texteEchecBanques (ancien, cible);

    if (! poserDossierBanques (cible))
    {
        // The new root could not be remembered: the banks go back to where the
        // next start will look for them.
        for (const auto& nom : bilan.deplaces)
            deplacerDossier (cible.getChildFile (nom), ancien.getChildFile (nom), OperationsDossier::systeme());

        return texteEchecBanques (ancien, cible);
    }

    return {};
}

MontreurBoite& montreurBoiteBanques()
{
    static MontreurBoite montreur;
    return montreur;
}

void avertirDossierBanques (const juce::String& message)
{
    montrer (juce::MessageBoxOptions()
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

    montrer (juce::MessageBoxOptions()
                 .withIconType (juce::MessageBoxIconType::QuestionIcon)
                 .withTitle (titreBoite)
                 .withMessage (projet.texte)
                 .withButton ("Move")
                 .withButton ("Cancel"),
             [vivant, ancien, cible, repointer = std::move (repointer)] (int resultat)
             {
                 if (vivant == nullptr || resultat != 1)
                     return;

                 if (const auto echec = deplacerVersRacine (ancien, cible); echec.isNotEmpty())
                     avertirDossierBanques (echec);
                 else if (repointer)
                     repointer (cible);
             });
}

void OvrantPanneau::changerDossierBanques (const juce::File& cible)
{
    ::changerDossierBanques (cible, *this, [this] (const juce::File& racine)
    {
        barreSon.changerDossier (racine.getChildFile ("Presets"));
        barreEq.changerDossier (racine.getChildFile ("EqPresets"));
    });
}
