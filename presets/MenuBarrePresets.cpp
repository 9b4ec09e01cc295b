// The preset bar's menu and the file actions behind it.
#include "presets/BarrePresets.h"

#include "look/Theme.h"
#include "platform/Bureau.h"
#include "platform/Fichiers.h"
#include "presets/FichierPreset.h"

namespace
{
    juce::String entreGuillemets (const juce::String& texte)
    {
        return "\"" + texte + "\"";
    }

    bool existe (const juce::File& f)
    {
        return f.exists() || f.isSymbolicLink();
    }

    // Also a sibling whose name differs only in letter case: a preset renamed
    // to it would look like a copy of the other.
    bool nomPris (const juce::File& cible)
    {
        if (existe (cible))
            return true;

        for (const auto& voisin : cible.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                                             juce::File::FollowSymlinks::no))
            if (voisin.getFileName().equalsIgnoreCase (cible.getFileName()))
                return true;

        return false;
    }

    const juce::String racine ("(root)");

    juce::String tropLong (const juce::String& nom)
    {
        return entreGuillemets (nom) + " is too long for a file name.";
    }

    // The name kept to its start and its end around "...", as long as fits
    // in that width (four characters at least).
    juce::String raccourcir (const juce::String& nom, const juce::Font& police, float largeur)
    {
        if (nom.length() <= 7 || police.getStringWidthFloat (nom) <= largeur)
            return nom;

        const auto forme = [&nom] (int gardes) {
            return nom.substring (0, (gardes + 1) / 2) + "..." + nom.substring (nom.length() - gardes / 2);
        };

        int bas = 4, haut = nom.length() - 1;

        while (bas < haut)
        {
            const int milieu = (bas + haut + 1) / 2;

            if (police.getStringWidthFloat (forme (milieu)) <= largeur)
                bas = milieu;
            else
                haut = milieu - 1;
        }

        return forme (bas);
    }

    // Where the boxes of a component go, in the units of a box drawn at its
    // scale: the screen it is on, less the framework's margin, and the part of
    // its window's width on that screen.
    struct Place
    {
        juce::Rectangle<int> ecran, fenetre;
    };

    Place placeDesBoites (const juce::Component& barre)
    {
        const auto echelle = juce::Component::getApproximateScaleFactorForComponent (&barre);
        const auto surEcran = barre.getScreenBounds();
        const auto* affichage = juce::Desktop::getInstance().getDisplays().getDisplayForRect (surEcran);
        const auto utile = affichage != nullptr ? affichage->userArea : surEcran;
        const auto haut = barre.getTopLevelComponent()->getScreenBounds();

        const auto enUnites = [echelle] (juce::Rectangle<int> r) {
            return (r.toFloat() / echelle).getSmallestIntegerContainer().reduced (1, 0);
        };

        const auto ecran = enUnites (utile).reduced (12, 12);
        const auto fenetre = ecran.withLeft (juce::jmax (ecran.getX(), enUnites (haut).getX()))
                                  .withRight (juce::jmin (ecran.getRight(), enUnites (haut).getRight()));
        return { ecran, fenetre };
    }
}

void BarrePresets::ouvrirMenu()
{
    suivreReglages();
    const auto liste = listerPresets();
    const auto courant = fichierCourant();
    const SafePointer<BarrePresets> barre (this);

    ContenuMenu menu;

    for (const auto& f : liste)
    {
        const auto parent = f.getParentDirectory();
        menu.noms.add (f.getFileNameWithoutExtension());
        menu.groupes.add (parent == banque.dossier ? juce::String() : cheminRelatif (parent));
    }

    for (const auto& d : sousDossiers())
        menu.dossiers.add (cheminRelatif (d));

    menu.choisi = courant == juce::File() ? -1 : liste.indexOf (courant);
    menu.surChoix = [barre, liste] (int i) {
        if (barre != nullptr && juce::isPositiveAndBelow (i, liste.size()))
            barre->charger (liste[i]);
    };

    const bool existeCourant = courant.existsAsFile();
    const bool propre = existeCourant && ! estUsine (courant);

    const auto bouton = [&menu, barre] (const char* texte, bool actif, void (BarrePresets::*action)()) {
        menu.boutons.push_back ({ texte, metal::accent(),
                                  [barre, action] {
                                      if (barre != nullptr)
                                          (barre.getComponent()->*action)();
                                  },
                                  actif });
    };

    bouton ("Save", true, &BarrePresets::sauverCourant);
    bouton ("Save As", true, &BarrePresets::sauverSous);
    bouton ("Reload", existeCourant, &BarrePresets::recharger);
    bouton ("Rename", propre, &BarrePresets::renommer);
    bouton ("Delete", propre, &BarrePresets::supprimer);
    bouton ("Init", true, &BarrePresets::remettreInit);

    menu.surNouveauDossier = [barre] (const juce::String&) {
        if (barre != nullptr)
            barre->nouveauDossier();
    };
    menu.surSupprimerDossier = [barre] (const juce::String& dossier) {
        if (barre != nullptr && dossier.isNotEmpty())
        {
            barre->suivreReglages();
            barre->supprimerDossier (barre->banque.dossier.getChildFile (dossier));
        }
    };
    menu.surMontrerDossier = [barre] (const juce::String& dossier) {
        if (barre != nullptr)
            barre->montrerDossier (dossier);
    };

    if (const auto& montrer = dialoguesBarre().menu)
        montrer (boutonNom, std::move (menu));
    else
        montrerMenu (boutonNom, std::move (menu));
}

//==============================================================================
void BarrePresets::sauverCourant()
{
    suivreReglages();
    const auto courant = fichierCourant();

    // A factory preset is never overwritten: Save becomes Save As.
    if (courant.existsAsFile() && ! estUsine (courant))
        sauver (courant);
    else
        sauverSous();
}

void BarrePresets::sauverSous()
{
    suivreReglages();
    const auto courant = fichierCourant();
    auto propose = lirePropriete (banque.proprieteNom).toString();

    if (propose.isEmpty())
        propose = "New Preset";

    const auto parent = courant.getParentDirectory();
    const auto depart = (courant == juce::File() || estUsine (courant) || parent == banque.dossier) ? racine
                                                                                                     : cheminRelatif (parent);

    demanderNom ("Save Preset As", propose, true, [this, courant] (const juce::String& nom, const juce::String& relatif) {
        suivreReglages();
        const auto dossier = (relatif.isEmpty() || relatif == racine) ? banque.dossier : banque.dossier.getChildFile (relatif);
        const auto legal = nomLegal (nom);

        // Nothing is written outside the bank, into a factory folder, or
        // under a name that is no name.
        if (legal.isEmpty() || estUsine (dossier) || ! (dossier == banque.dossier || dossier.isAChildOf (banque.dossier)))
        {
            afficherMessage ("Save", entreGuillemets (nom) + " could not be written.");
            return;
        }

        if (! nomTient (nom))
        {
            afficherMessage ("Save", tropLong (nom));
            return;
        }

        const auto cible = dossier.getChildFile (legal + ".xml");

        // Names are case-sensitive here: only the current file itself is
        // replaced without a question.
        if (! cible.existsAsFile() || cible == courant)
        {
            sauver (cible);
            return;
        }

        confirmer ("Save Preset As", entreGuillemets (nom) + " already exists. Replace it?", [this, cible] { sauver (cible); });
    }, depart);
}

void BarrePresets::recharger()
{
    suivreReglages();
    charger (fichierCourant());
}

void BarrePresets::renommer()
{
    suivreReglages();
    const auto courant = fichierCourant();

    if (! courant.existsAsFile() || estUsine (courant))
    {
        afficherMessage ("Rename", "Factory presets cannot be renamed. Save As makes your own copy.");
        return;
    }

    demanderNom ("Rename Preset", courant.getFileNameWithoutExtension(), false, [this, courant] (const juce::String& nom, const juce::String&) {
        const auto legal = nomLegal (nom);

        if (legal.isEmpty())
        {
            afficherMessage ("Rename", "The preset could not be renamed.");
            return;
        }

        if (! nomTient (nom))
        {
            afficherMessage ("Rename", tropLong (nom));
            return;
        }

        const auto cible = courant.getSiblingFile (legal + ".xml");

        if (nomPris (cible))
        {
            afficherMessage ("Rename", entreGuillemets (nom) + " already exists in this folder.");
            return;
        }

        // A rename that never replaces: a file that appeared meanwhile stays.
        if (! plateforme::renommerSansEcraser (courant, cible))
        {
            afficherMessage ("Rename", "The preset could not be renamed.");
            return;
        }

        if (auto x = lirePreset (cible))
        {
            x->setAttribute (banque.proprieteNom, cible.getFileNameWithoutExtension());
            ecrirePreset (*x, cible);
        }

        poserCourant (cible.getFileNameWithoutExtension(), cible);
    });
}

void BarrePresets::supprimer()
{
    suivreReglages();
    const auto courant = fichierCourant();

    if (! courant.existsAsFile() || estUsine (courant))
    {
        afficherMessage ("Delete", "Factory presets cannot be deleted.");
        return;
    }

    const auto nom = courant.getFileNameWithoutExtension();

    confirmer ("Delete Preset", entreGuillemets (nom) + " goes to the Recycle Bin.", [this, courant, nom] {
        if (plateforme::mettreALaCorbeille (courant))
            poserCourant (nom + " (deleted)", {});
        else
            afficherMessage ("Delete", "The preset could not be moved to the Recycle Bin.");
    });
}

void BarrePresets::remettreInit()
{
    banque.initialiser();
    etatVu = compteurEtat();
    poserCourant ("Init", {});
    prendreReference();
    timerCallback();

    if (onChange)
        onChange();
}

void BarrePresets::nouveauDossier()
{
    demanderNom ("New Folder", "My Folder", false, [this] (const juce::String& nom, const juce::String&) {
        suivreReglages();
        const auto legal = nomLegal (nom);

        if (legal.isEmpty())
        {
            afficherMessage ("New Folder", "The folder could not be created.");
            return;
        }

        // A folder's name has no ".xml" to make room for.
        if (! nomTient (nom, {}))
        {
            afficherMessage ("New Folder", tropLong (nom));
            return;
        }

        const auto dossier = banque.dossier.getChildFile (legal);

        // The Folder list's name for the bank itself is no folder's name.
        if (existe (dossier) || legal == racine)
        {
            afficherMessage ("New Folder", entreGuillemets (nom) + " already exists.");
            return;
        }

        if (! dossier.createDirectory().wasOk() || ! dossier.isDirectory())
            afficherMessage ("New Folder", "The folder could not be created.");
    });
}

void BarrePresets::supprimerDossier (const juce::File& dossier)
{
    if (estUsine (dossier) || ! dossier.isDirectory() || ! dossier.isAChildOf (banque.dossier))
        return;

    // Every preset that goes with it, sub-folders included.
    const auto nombre = dossier.findChildFiles (juce::File::findFiles, true, "*.xml", juce::File::FollowSymlinks::no).size();

    confirmer ("Delete Folder",
               entreGuillemets (cheminRelatif (dossier)) + " and its " + juce::String (nombre) + " preset(s) go to the Recycle Bin.",
               [this, dossier] {
                   const auto courant = fichierCourant();
                   const bool dedans = courant != juce::File() && courant.isAChildOf (dossier);

                   if (! plateforme::mettreALaCorbeille (dossier))
                       afficherMessage ("Delete Folder", "The folder could not be moved to the Recycle Bin (a file in it may be open elsewhere).");
                   else if (dedans)
                       poserCourant (lirePropriete (banque.proprieteNom).toString() + " (deleted)", {});
               });
}

void BarrePresets::montrerDossier (const juce::String& relatif)
{
    suivreReglages();
    banque.dossier.createDirectory();
    const auto dossier = relatif.isEmpty() ? banque.dossier : banque.dossier.getChildFile (relatif);

    if (dossier.isDirectory() && (dossier == banque.dossier || dossier.isAChildOf (banque.dossier)))
        plateforme::ouvrir (dossier);
}

//==============================================================================
void BarrePresets::confirmer (const juce::String& titre, const juce::String& texte, std::function<void()> action)
{
    auto reponse = [barre = SafePointer<BarrePresets> (this), action = std::move (action)] (int resultat) {
        if (resultat == 1 && barre != nullptr && action)
            action();
    };

    if (const auto& question = dialoguesBarre().question)
    {
        question (*this, titre, texte, std::move (reponse));
        return;
    }

    ouvrirMessage (titre, texte, true, std::move (reponse));
}

void BarrePresets::ouvrirMessage (const juce::String& titre, const juce::String& texte, bool question,
                                  std::function<void (int)> reponse)
{
    const int fin = texte.lastIndexOfChar ('"');
    const bool cite = texte.startsWithChar ('"') && fin > 0;
    const auto nom = cite ? texte.substring (1, fin) : juce::String();
    const auto suite = texte.substring (fin + 1);
    const auto police = getLookAndFeel().getAlertWindowMessageFont();
    const auto place = placeDesBoites (*this);

    // Room for the icon and the margins beside the name.
    auto montre = raccourcir (nom, police, (float) (place.fenetre.getWidth() - 160));

    for (int essai = 0;; ++essai)
    {
        auto options = boite (titre, cite ? entreGuillemets (montre) + suite : texte);

        if (question)
            options = options.withButton ("Cancel");

        std::unique_ptr<juce::AlertWindow> fenetre (getLookAndFeel().createAlertWindow (
            options.getTitle(), options.getMessage(), options.getButtonText (0), options.getButtonText (1), {},
            options.getIconType(), options.getNumButtons(), this));

        const int trop = fenetre->getWidth() - place.fenetre.getWidth();

        if (trop <= 0 || ! cite || montre.length() <= 7 || essai >= 8)
        {
            ouvrirBoite (fenetre.release(), std::move (reponse));
            return;
        }

        montre = raccourcir (nom, police, police.getStringWidthFloat (montre) - (float) trop - 1.0f);
    }
}

void BarrePresets::ouvrirBoite (juce::AlertWindow* fenetre, std::function<void (int)> fin)
{
    // The framework centred it on the bar: it moves sideways into the window
    // when it is narrow enough for it, else into the screen, and never above
    // or below the screen.
    const auto place = placeDesBoites (*this);
    const auto zone = fenetre->getWidth() <= place.fenetre.getWidth() ? place.fenetre : place.ecran;
    const auto dans = [] (int debut, int fin, int taille, int position) {
        return juce::jlimit (debut, juce::jmax (debut, fin - taille), position);
    };
    fenetre->setTopLeftPosition (dans (zone.getX(), zone.getRight(), fenetre->getWidth(), fenetre->getX()),
                                 dans (place.ecran.getY(), place.ecran.getBottom(), fenetre->getHeight(), fenetre->getY()));

    boites.removeIf ([] (const SafePointer<juce::Component>& b) { return b == nullptr; });
    boites.add (fenetre);
    fenetre->enterModalState (true, fin != nullptr ? juce::ModalCallbackFunction::create (std::move (fin)) : nullptr, true);
}

void BarrePresets::demanderNom (const juce::String& titre, const juce::String& nom, bool avecDossier,
                                std::function<void (const juce::String&, const juce::String&)> suite,
                                const juce::String& dossierDepart)
{
    juce::StringArray dossiers;
    int choisi = 0;

    if (avecDossier)
    {
        juce::StringArray relatifs;

        // A folder named like the bank's own entry (made outside) is not
        // offered: picking "(root)" always means the bank itself.
        for (const auto& d : sousDossiers())
            if (! estUsine (d) && cheminRelatif (d) != racine)
                relatifs.add (cheminRelatif (d));

        std::sort (relatifs.begin(), relatifs.end(), [] (const juce::String& a, const juce::String& b) {
            const auto ordre = a.compareIgnoreCase (b);
            return ordre != 0 ? ordre < 0 : a.compare (b) < 0;
        });

        dossiers.add (racine);
        dossiers.addArray (relatifs);
        choisi = juce::jmax (0, dossiers.indexOf (dossierDepart));
    }

    auto fin = [barre = SafePointer<BarrePresets> (this), suite = std::move (suite)] (int resultat, const juce::String& texte,
                                                                                       const juce::String& dossier) {
        const auto t = texte.trim();

        if (resultat == 1 && barre != nullptr && t.isNotEmpty() && suite)
            suite (t, dossier);
    };

    if (const auto& demander = dialoguesBarre().nom)
    {
        demander (*this, titre, nom, dossiers, choisi, std::move (fin));
        return;
    }

    auto* fenetre = new juce::AlertWindow (titre, {}, juce::MessageBoxIconType::NoIcon, this);
    fenetre->addTextEditor ("nom", nom, "Name");

    if (! dossiers.isEmpty())
    {
        fenetre->addComboBox ("dossier", dossiers, "Folder");
        fenetre->getComboBoxComponent ("dossier")->setSelectedItemIndex (choisi, juce::dontSendNotification);
    }

    fenetre->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    fenetre->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The keyboard goes to the field, its name selected, then to the folder:
    // the framework puts its buttons first, and the window would keep the
    // focus for itself.
    fenetre->setWantsKeyboardFocus (false);
    fenetre->getTextEditor ("nom")->setExplicitFocusOrder (1);

    if (auto* combo = fenetre->getComboBoxComponent ("dossier"))
        combo->setExplicitFocusOrder (1);

    // The window deletes itself after the callback has read it; closed with
    // the bar, it is gone before.
    ouvrirBoite (fenetre, [lue = SafePointer<juce::AlertWindow> (fenetre), fin = std::move (fin)] (int resultat) {
        if (lue == nullptr)
            return;

        auto* combo = lue->getComboBoxComponent ("dossier");
        fin (resultat, lue->getTextEditorContents ("nom"), combo != nullptr ? combo->getText() : juce::String());
    });
}
