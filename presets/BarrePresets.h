#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/ContenuMenu.h"
#include "presets/Banque.h"

#include <functional>
#include <memory>
#include <vector>

class OvrantAudioProcessor;
class VerrouDonnees;

// The bar's dialogs and its menu. Each empty function means the framework's
// asynchronous window; tests put their own here so that every action runs to
// its end without a display. The bar checks the results itself (the button,
// the name, whether it still exists).
struct DialoguesBarre
{
    // A message with one "OK" button.
    std::function<void (juce::Component& barre, const juce::String& titre, const juce::String& texte)> message;

    // A question with "OK" (1) and "Cancel" (0).
    std::function<void (juce::Component& barre, const juce::String& titre, const juce::String& texte,
                        std::function<void (int resultat)> reponse)> question;

    // The name dialog. dossiers are the items of the folder combo (none: no
    // combo) and choisi the one selected at first.
    std::function<void (juce::Component& barre, const juce::String& titre, const juce::String& nom,
                        const juce::StringArray& dossiers, int choisi,
                        std::function<void (int resultat, const juce::String& nom, const juce::String& dossier)> fin)> nom;

    // The preset menu, anchored on the name button.
    std::function<void (juce::Component& cible, ContenuMenu)> menu;
};

DialoguesBarre& dialoguesBarre();

// The strip that browses the presets of one bank: "<", the current preset's
// name (with " *" while the sound differs from it; a click opens the bank's
// menu) and ">". The current preset lives on the root of the processor's state
// tree, so it survives the editor and travels with the host's project.
class BarrePresets : public juce::Component,
                     public juce::Timer
{
public:
    BarrePresets (OvrantAudioProcessor&, Banque);
    ~BarrePresets() override;

    // Called after a successful load and after Init, and at the tick that
    // finds the state replaced from elsewhere (a host's restore).
    std::function<void()> onChange;

    // Points the bar at the bank's folder under a new root.
    void changerDossier (const juce::File& nouveau);

    // How long an action that changes the bank's files waits for the data
    // lock while another Ovrant moves the banks or saves (tests shorten it).
    static inline int attenteVerrouMs = 10000;

    // How long a bar that opens waits for it before it leaves the factory
    // presets for later.
    static inline int attenteUsineMs = 250;

    void resized() override;

    // Every 250 ms and after every change of the current preset: the name, the
    // modified mark and what changed in the state meanwhile.
    void timerCallback() override;

private:
    // Lists the bank, and removes the temporary files that saves cut short
    // left in its folders.
    juce::Array<juce::File> listerPresets() const;
    juce::Array<juce::File> sousDossiers() const;
    juce::File fichierCourant() const;
    void poserCourant (const juce::String& nom, const juce::File&);
    // Makes the preset current with a fresh snapshot, unless the state is no
    // longer that of the given generation (a host restored its own since):
    // then the state keeps its own preset. False in that case.
    bool adopter (int generation, const juce::String& nom, const juce::File&);
    juce::String cheminRelatif (const juce::File&) const;
    bool estUsine (const juce::File&) const;
    // True when the path leads, through any links, into the bank folder.
    bool dansLaBanque (const juce::File&) const;
    // A preset that Save may write over: in the bank through every link, and
    // not factory.
    bool propre (const juce::File&) const;
    std::vector<float> valeursActuelles() const;
    void prendreReference();
    void relireReference();
    juce::String essayerCharger (const juce::File&);
    void charger (const juce::File&);
    // Writes the bank's state to f; the caller holds the data lock.
    bool sauver (const juce::File&);
    // The data lock that moves take, for an action that changes the bank's
    // files, then the bank folder that the settings name now. Null, after the
    // message titre / echec + " because ...", when another Ovrant keeps it.
    std::unique_ptr<VerrouDonnees> verrouiller (const juce::String& titre, const juce::String& echec);
    void avancer (int direction);
    void afficherMessage (const juce::String& titre, const juce::String& texte);
    // True when the typed name, with that extension, makes a file name whole;
    // else says why not under that title.
    bool nomAccepte (const juce::String& titre, const juce::String& nom, const juce::String& extension);
    // The bar's boxes: information icon, title, text, "OK", shown over the bar.
    juce::MessageBoxOptions boite (const juce::String& titre, const juce::String& texte);
    // A message, or a question with "Cancel" too. When the text starts with a
    // name in double quotes, that name loses characters from its middle until
    // the box fits.
    void ouvrirMessage (const juce::String& titre, const juce::String& texte, bool question,
                        std::function<void (int resultat)> reponse);
    // Shows a box of the bar where it fits, on the screen and within the width
    // of the bar's window when it can, and keeps it to close it with the bar.
    void ouvrirBoite (juce::AlertWindow*, std::function<void (int resultat)> fin);
    // Writes the missing factory presets, unless another Ovrant holds the data
    // lock for longer than a short wait: the next action, which follows the
    // banks, writes them where they went. suivre first takes the bank folder
    // that the settings name once the lock is held.
    void ecrireUsine (bool suivre = false);
    // Moves the bar to the folder that the settings name now, when it differs.
    void suivreReglages();
    // Shows texteNom on the name button, the name shortened in its middle
    // when the whole does not fit on one line, so that the mark stays.
    void montrerNom();

    // The menu and its file actions.
    void ouvrirMenu();
    void sauverCourant();
    void sauverSous();
    // Save As's answer: the typed name and the folder picked, with the current
    // file of the dialog's opening; remplacer once the question was answered.
    void sauverSousLeNom (const juce::String& nom, const juce::String& dossier, const juce::String& relatifCourant,
                          bool remplacer);
    void recharger();
    void renommer();
    void supprimer();
    void remettreInit();
    void nouveauDossier();
    void supprimerDossier (const juce::File&);
    // Whether Del Folder acts on it: below the bank folder, not factory.
    bool dossierSupprimable (const juce::File&) const;
    void montrerDossier (const juce::String& relatif);
    void confirmer (const juce::String& titre, const juce::String& texte, std::function<void()> action);
    void demanderNom (const juce::String& titre, const juce::String& nom, bool avecDossier,
                      std::function<void (const juce::String& nom, const juce::String& dossier)> suite,
                      const juce::String& dossierDepart = {});

    // The bar's properties on the root of the state tree, under the lock
    // that a host's save and restore take.
    juce::var lirePropriete (const juce::Identifier&) const;
    void poserPropriete (const juce::Identifier&, const juce::var&);
    void retirerPropriete (const juce::Identifier&);
    juce::Identifier proprieteRef() const;
    juce::Identifier proprieteEdited() const;
    int compteurEchantillon() const;
    int compteurEtat() const;

    OvrantAudioProcessor& processeur;
    Banque banque;
    std::vector<float> reference;
    juce::String texteReference;
    int echantillonVu = 0;
    int etatVu = 0;
    juce::TextButton boutonPrecedent { "<" };
    juce::TextButton boutonSuivant { ">" };
    juce::TextButton boutonNom;
    // The name and the mark, whole; the button shows it shortened to its width.
    juce::String texteNom;
    juce::Array<SafePointer<juce::Component>> boites;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarrePresets)
};
