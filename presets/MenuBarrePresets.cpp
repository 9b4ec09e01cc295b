// The preset bar's menu and the file actions behind it.
#include "presets/BarrePresets.h"

#include "look/Polices.h"
#include "look/Theme.h"
#include "platform/Bureau.h"
#include "platform/Erreurs.h"
#include "platform/Fichiers.h"
#include "presets/FichierPreset.h"
#include "presets/VerrouDonnees.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace
{
    using plateforme::existe;

    juce::String entreGuillemets (const juce::String& texte)
    {
        return "\"" + texte + "\"";
    }

    juce::String parceQue (int erreur)
    {
        return " because " + plateforme::texteErreur (erreur) + ".";
    }

    // True when the other name is the source's own in other letters, on a
    // disk that ignores letter case: both name the same entry.
    bool memeEntree (const juce::File& autre, const juce::File& source)
    {
        return autre.getFileName().equalsIgnoreCase (source.getFileName()) && plateforme::memeEntree (autre, source);
    }

    // Taken for a rename of source: something of that name, or a sibling whose
    // name differs only in letter case (a preset renamed to it would look like
    // a copy of the other). The source itself does not count, so that a
    // change of letter case alone is a rename.
    bool nomPris (const juce::File& cible, const juce::File& source)
    {
        if (existe (cible) && ! memeEntree (cible, source))
            return true;

        for (const auto& voisin : cible.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                                             juce::File::FollowSymlinks::no))
            if (voisin.getFileName().equalsIgnoreCase (cible.getFileName()) && voisin.getFileName() != source.getFileName()
                 && ! memeEntree (voisin, source))
                return true;

        return false;
    }

    // Renames without ever replacing another file. A change of letter case
    // only, on a disk that ignores case, goes through a temporary name, since
    // the system takes both names for one and does nothing.
    bool renommerFichier (const juce::File& source, const juce::File& cible, int& erreur)
    {
        errno = 0;

        if (! memeEntree (cible, source))
        {
            if (plateforme::renommerSansEcraser (source, cible))
                return true;

            const int code = errno;
            erreur = existe (cible) ? EEXIST : code != 0 ? code : EIO;
            return false;
        }

        const auto passage = plateforme::nomTemporaireDans (source.getParentDirectory());

        if (! plateforme::renommerSansEcraser (source, passage))
        {
            erreur = errno != 0 ? errno : EIO;
            return false;
        }

        if (std::rename (passage.getFullPathName().toRawUTF8(), cible.getFullPathName().toRawUTF8()) == 0)
            return true;

        erreur = errno;
        std::rename (passage.getFullPathName().toRawUTF8(), source.getFullPathName().toRawUTF8());
        return false;
    }

    // The file that a preset's name names in a folder: the name followed by
    // ".xml", or by that extension in other letters when such a file is there
    // (Name.XML), so that saving never makes a second file beside it.
    juce::File fichierDuNom (const juce::File& dossier, const juce::String& legal)
    {
        const auto exact = dossier.getChildFile (legal + ".xml");

        if (existe (exact))
            return exact;

        for (int lettres = 1; lettres < 8; ++lettres)
        {
            juce::String extension (".");
            extension << ((lettres & 1) != 0 ? 'X' : 'x') << ((lettres & 2) != 0 ? 'M' : 'm') << ((lettres & 4) != 0 ? 'L' : 'l');

            if (const auto autre = dossier.getChildFile (legal + extension); existe (autre))
                return autre;
        }

        return exact;
    }

    // Stands for the bank folder itself in the folder list. sauverSous maps it back to
    // banque.dossier by comparing the text, so both must use this same constant.
    const juce::String racine ("(root)");

    // Return on the folder list presses OK, as it does in the name field: the
    // list opens with a click, and the arrow keys step through it.
    struct RetourValide : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress& touche, juce::Component* source) override
        {
            if (touche != juce::KeyPress::returnKey || source == nullptr)
                return false;

            auto* fenetre = source->findParentComponentOfClass<juce::AlertWindow>();
            return fenetre != nullptr && static_cast<juce::Component*> (fenetre)->keyPressed (touche);
        }
    };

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

    // Rename rewrites the file, through any link; Delete moves only the entry
    // of the bank to the trash, a link itself among them.
    const bool existeCourant = courant.existsAsFile();
    const bool renommable = existeCourant && propre (courant);
    const bool supprimable = existeCourant && ! estUsine (courant) && dansLaBanque (courant.getParentDirectory());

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
    bouton ("Rename", renommable, &BarrePresets::renommer);
    bouton ("Delete", supprimable, &BarrePresets::supprimer);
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
    menu.dossierSupprimable = [barre] (const juce::String& dossier) {
        return barre != nullptr && dossier.isNotEmpty() && barre->dossierSupprimable (barre->banque.dossier.getChildFile (dossier));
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

    // A factory preset, or one that a link leads to from outside the bank, is
    // never overwritten: Save becomes Save As.
    if (! courant.existsAsFile() || ! propre (courant))
    {
        sauverSous();
        return;
    }

    const auto relatif = cheminRelatif (courant);

    if (const auto verrou = verrouiller ("Save", entreGuillemets (courant.getFileNameWithoutExtension()) + " could not be written"))
    {
        // The same preset where the banks are now.
        const auto fichier = banque.dossier.getChildFile (relatif);

        if (fichier.existsAsFile() && propre (fichier))
            sauver (fichier);
        else
            sauverSous();
    }
}

void BarrePresets::sauverSous()
{
    suivreReglages();
    const auto courant = fichierCourant();
    auto propose = lirePropriete (banque.proprieteNom).toString();

    if (propose.isEmpty())
        propose = "New Preset";

    const auto parent = courant.getParentDirectory();
    const auto depart = (courant == juce::File() || ! propre (courant) || parent == banque.dossier) ? racine
                                                                                                    : cheminRelatif (parent);
    // Within the bank, so that it is found again after the banks moved.
    const auto relatifCourant = courant == juce::File() ? juce::String() : cheminRelatif (courant);

    demanderNom ("Save Preset As", propose, true, [this, relatifCourant] (const juce::String& nom, const juce::String& relatif) {
        sauverSousLeNom (nom, relatif, relatifCourant, false);
    }, depart);
}

void BarrePresets::sauverSousLeNom (const juce::String& nom, const juce::String& relatif, const juce::String& relatifCourant,
                                    bool remplacer)
{
    // The name is checked whole, before anything is written.
    if (! nomAccepte ("Save", nom, ".xml"))
        return;

    const auto legal = nomLegal (nom);

    const auto verrou = verrouiller ("Save", entreGuillemets (nom) + " could not be written");

    if (verrou == nullptr)
        return;

    const auto dossier = (relatif.isEmpty() || relatif == racine) ? banque.dossier : banque.dossier.getChildFile (relatif);

    // Nothing is written outside the bank, through a link that leads out of
    // it, or into a factory folder.
    if (estUsine (dossier))
    {
        afficherMessage ("Save", entreGuillemets (nom) + " could not be written because factory folders are never written.");
        return;
    }

    if (! (dossier == banque.dossier || dossier.isAChildOf (banque.dossier)) || ! dansLaBanque (dossier))
    {
        afficherMessage ("Save", entreGuillemets (nom) + " could not be written because that folder lies outside the bank folder.");
        return;
    }

    const auto cible = fichierDuNom (dossier, legal);
    const auto nomCible = cible.getFileNameWithoutExtension();

    if (existe (cible) && (! dansLaBanque (cible) || estUsine (cible)))
    {
        afficherMessage ("Save", entreGuillemets (nomCible) + " could not be written because "
                                     + (estUsine (cible) ? "it leads to a factory preset." : "it leads outside the bank folder."));
        return;
    }

    // Only the current file itself is replaced without a question, and the
    // question names the file that it would replace.
    if (remplacer || ! cible.existsAsFile() || (relatifCourant.isNotEmpty() && cible == banque.dossier.getChildFile (relatifCourant)))
    {
        sauver (cible);
        return;
    }

    confirmer ("Save Preset As", entreGuillemets (nomCible) + " already exists. Replace it?",
               [this, nom, relatif, relatifCourant] { sauverSousLeNom (nom, relatif, relatifCourant, true); });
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

    const auto ancien = courant.getFileNameWithoutExtension();

    if (! dansLaBanque (courant))
    {
        afficherMessage ("Rename", entreGuillemets (ancien) + " leads outside the bank folder. Save As makes your own copy.");
        return;
    }

    const auto relatif = cheminRelatif (courant);

    demanderNom ("Rename Preset", ancien, false, [this, relatif, ancien] (const juce::String& nom, const juce::String&) {
        if (! nomAccepte ("Rename", nom, ".xml"))
            return;

        const auto legal = nomLegal (nom);

        const auto verrou = verrouiller ("Rename", entreGuillemets (ancien) + " could not be renamed");

        if (verrou == nullptr)
            return;

        const auto source = banque.dossier.getChildFile (relatif);

        if (! source.existsAsFile() || ! propre (source))
        {
            afficherMessage ("Rename", entreGuillemets (ancien) + " could not be renamed because it is no longer in the bank.");
            return;
        }

        const auto cible = source.getSiblingFile (legal + ".xml");

        if (legal == ancien || nomPris (cible, source))
        {
            afficherMessage ("Rename", entreGuillemets (nom) + " already exists in this folder.");
            return;
        }

        // The name inside the file goes with it: a preset that cannot be read
        // is left as it is.
        auto x = lirePreset (source);

        if (x == nullptr)
        {
            afficherMessage ("Rename", entreGuillemets (ancien) + " could not be renamed because it could not be read.");
            return;
        }

        x->setAttribute (banque.proprieteNom, legal);
        int erreur = 0;

        if (! renommerFichier (source, cible, erreur))
        {
            afficherMessage ("Rename", erreur == EEXIST ? entreGuillemets (nom) + " already exists in this folder."
                                                        : entreGuillemets (ancien) + " could not be renamed" + parceQue (erreur));
            return;
        }

        // A name that cannot be written inside (a read-only preset, a full
        // disk) undoes the rename: nothing changes.
        if (! ecrirePreset (*x, cible, &erreur))
        {
            int retour = 0;

            if (renommerFichier (cible, source, retour))
            {
                afficherMessage ("Rename", entreGuillemets (ancien) + " could not be renamed" + parceQue (erreur));
                return;
            }

            poserCourant (legal, cible);
            afficherMessage ("Rename", entreGuillemets (legal) + " still holds the name " + entreGuillemets (ancien)
                                           + " inside" + parceQue (erreur));
            return;
        }

        poserCourant (legal, cible);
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

    if (! dansLaBanque (courant.getParentDirectory()))
    {
        afficherMessage ("Delete", entreGuillemets (nom) + " leads outside the bank folder.");
        return;
    }

    const auto relatif = cheminRelatif (courant);

    confirmer ("Delete Preset", entreGuillemets (nom) + " goes to the Trash.", [this, relatif, nom] {
        const auto verrou = verrouiller ("Delete", entreGuillemets (nom) + " could not be moved to the Trash");

        if (verrou == nullptr)
            return;

        juce::String raison;

        if (plateforme::mettreALaCorbeille (banque.dossier.getChildFile (relatif), &raison))
            poserCourant (nom + " (deleted)", {});
        else
            afficherMessage ("Delete", entreGuillemets (nom) + " could not be moved to the Trash because " + raison + ".");
    });
}

void BarrePresets::remettreInit()
{
    // The generation of the state that was reset: a restore that lands
    // meanwhile keeps its own preset, and the tick follows it.
    etatVu = (int) banque.initialiser();
    adopter (etatVu, "Init", {});
    timerCallback();

    if (onChange)
        onChange();
}

bool BarrePresets::nomAccepte (const juce::String& titre, const juce::String& nom, const juce::String& extension)
{
    if (nomLegal (nom).isEmpty())
        afficherMessage (titre, entreGuillemets (nom) + " cannot be a file name.");
    else if (! nomTient (nom, extension))
        afficherMessage (titre, entreGuillemets (nom) + " is too long for a file name.");
    else
        return true;

    return false;
}

void BarrePresets::nouveauDossier()
{
    demanderNom ("New Folder", "My Folder", false, [this] (const juce::String& nom, const juce::String&) {
        // A folder's name has no ".xml" to make room for.
        if (! nomAccepte ("New Folder", nom, {}))
            return;

        const auto legal = nomLegal (nom);

        const auto verrou = verrouiller ("New Folder", entreGuillemets (nom) + " could not be created");

        if (verrou == nullptr)
            return;

        const auto dossier = banque.dossier.getChildFile (legal);

        // The Folder list's name for the bank itself is no folder's name.
        if (existe (dossier) || legal == racine)
        {
            afficherMessage ("New Folder", entreGuillemets (nom) + " already exists.");
            return;
        }

        banque.dossier.createDirectory();

        if (::mkdir (dossier.getFullPathName().toRawUTF8(), 0777) != 0)
            afficherMessage ("New Folder", entreGuillemets (nom) + " could not be created" + parceQue (errno));
    });
}

bool BarrePresets::dossierSupprimable (const juce::File& dossier) const
{
    // The folder's entry goes to the trash: it must lie in the bank, though
    // it may be a link that leads elsewhere.
    return dossier.isAChildOf (banque.dossier) && ! estUsine (dossier) && dansLaBanque (dossier.getParentDirectory());
}

void BarrePresets::supprimerDossier (const juce::File& dossier)
{
    if (! dossier.isDirectory() || ! dossierSupprimable (dossier))
        return;

    // Every preset that goes with it, sub-folders included.
    const auto nombre = dossier.findChildFiles (juce::File::findFiles, true, "*.xml", juce::File::FollowSymlinks::no).size();
    const auto relatif = cheminRelatif (dossier);

    confirmer ("Delete Folder", entreGuillemets (relatif) + " and its " + juce::String (nombre) + " preset(s) go to the Trash.",
               [this, relatif] {
                   const auto verrou = verrouiller ("Delete Folder", entreGuillemets (relatif) + " could not be moved to the Trash");

                   if (verrou == nullptr)
                       return;

                   const auto cible = banque.dossier.getChildFile (relatif);
                   const auto courant = fichierCourant();
                   const bool dedans = courant != juce::File() && courant.isAChildOf (cible);
                   juce::String raison;

                   if (! plateforme::mettreALaCorbeille (cible, &raison))
                       afficherMessage ("Delete Folder", entreGuillemets (relatif) + " could not be moved to the Trash because " + raison + ".");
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
    auto montre = metal::raccourcirAuMilieu (nom, police, (float) (place.fenetre.getWidth() - 160), 4);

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

        montre = metal::raccourcirAuMilieu (nom, police, police.getStringWidthFloat (montre) - (float) trop - 1.0f, 4);
    }
}

void BarrePresets::ouvrirBoite (juce::AlertWindow* fenetre, std::function<void (int)> fin)
{
    // The framework centred it on the bar: it moves sideways into the window
    // when it is narrow enough for it, else into the screen, and never above
    // or below the screen.
    const auto place = placeDesBoites (*this);
    const auto zone = fenetre->getWidth() <= place.fenetre.getWidth() ? place.fenetre : place.ecran;
    const auto dans = [] (int debut, int bout, int taille, int position) {
        return juce::jlimit (debut, juce::jmax (debut, bout - taille), position);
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
        // offered: picking "(root)" always means the bank itself. Nor is a
        // folder that a link leads to outside the bank.
        for (const auto& d : sousDossiers())
            if (propre (d) && cheminRelatif (d) != racine)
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
        static RetourValide retour;
        fenetre->addComboBox ("dossier", dossiers, "Folder");
        fenetre->getComboBoxComponent ("dossier")->setSelectedItemIndex (choisi, juce::dontSendNotification);
        fenetre->getComboBoxComponent ("dossier")->addKeyListener (&retour);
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
