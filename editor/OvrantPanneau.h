#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/Canevas.h"
#include "editor/FenetreAide.h"
#include "engine/Echantillon.h"
#include "look/Controles.h"
#include "look/GrapheEq.h"
#include "look/GrapheMultibande.h"
#include "look/VumetreVertical.h"
#include "presets/BarrePresets.h"

#include <functional>
#include <memory>
#include <vector>

class OvrantAudioProcessor;

namespace metal
{
    class LookAndFeel;
}

// The main panel: nine sections of parameter cells on the tabs KICK and
// SCULPT, the title, TRIGGER, the sample loader and the top-row buttons,
// every control registered on the canvas under its id.
class OvrantPanneau : public Canevas
{
public:
    using LienCurseur = juce::AudioProcessorValueTreeState::SliderAttachment;
    using LienListe = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    using LienBascule = juce::AudioProcessorValueTreeState::ButtonAttachment;

    // One parameter: a title over a knob with its value box, a list box or a
    // toggle. In two-axis mode a knob is a flat bar named inside, reset by a
    // double-click and typed into after a triple-click, from the value it had
    // before.
    struct Case : juce::Component
    {
        Case();
        ~Case() override;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void resized() override;

        void modeDeuxAxes();
        void ouvrirSaisie();
        void fermerSaisie (bool appliquer);

        // Closes the inline field on a press anywhere else; a global mouse
        // listener only while the field is open.
        struct ClicAilleurs : juce::MouseListener
        {
            explicit ClicAilleurs (Case& c) : cellule (c) {}
            void mouseDown (const juce::MouseEvent&) override;
            Case& cellule;
        };

        juce::Label titre;
        std::unique_ptr<juce::Slider> curseur;
        std::unique_ptr<GlisserDeuxAxes> glisser;
        std::unique_ptr<metal::ListeGlissante> liste;
        std::unique_ptr<juce::ToggleButton> bascule;
        std::unique_ptr<LienCurseur> lienCurseur;
        std::unique_ptr<LienListe> lienListe;
        std::unique_ptr<LienBascule> lienBascule;
        std::function<void()> surClic;
        std::function<juce::String (double)> texteOrigine;
        std::function<double (const juce::String&)> valeurOrigine;
        bool deuxAxes = false;
        bool glissementEnCours = false;
        double valeurDefaut = 0.0;
        double valeurAvantDefaut = 0.0;    // the bar's value before a double-click's reset
        std::unique_ptr<juce::TextEditor> saisie;
        ClicAilleurs clicAilleurs { *this };

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Case)
    };

    struct Section
    {
        int groupe = 0;
        std::unique_ptr<juce::ToggleButton> bouton;
        std::unique_ptr<LienBascule> lien;
        std::unique_ptr<metal::BoutonSolo> boutonSolo;
        std::vector<Case*> cases;
    };

    OvrantPanneau (OvrantAudioProcessor&, metal::LookAndFeel&);
    ~OvrantPanneau() override;

    void actualiserNomFichier();
    void choisirOnglet (int onglet);
    void choisirBandeEq (int bande);
    void choisirBandeMultibande (int bande);
    void choisirEchantillon();

    // Loads a chosen or dropped file as the sample; on failure the sample
    // stays and a box names the file and the reason. Whether it loaded.
    bool chargerFichierEchantillon (const juce::File& fichier);
    static juce::String texteEchecEchantillon (const juce::File& fichier, EchecEchantillon echec);

    // Where "Load..." opens: the loaded sample's folder, else the data folder.
    juce::File dossierEchantillons();

    // The extensions of the sample files that the chooser offers and that a
    // drop on the editor may bring.
    static constexpr const char* extensionsEchantillon = "wav;aif;aiff;flac;ogg;mp3";

    Section& ajouterSection (const juce::String& titreSection, const juce::String& idOn, juce::uint32 masque,
                             const juce::StringArray& ids, int genreSolo);
    Case& creerCase (const juce::String& idCanevas, const juce::String& idParametre, int groupe);
    void lierCase (Case& cellule, const juce::String& idParametre);

    void placerParDefaut();
    void appliquerLayout();

    // Note mode of a pitch cell: installed from its setting, switched by a
    // click on its title.
    void brancherModeNote (Case& cellule, const juce::String& id, const juce::String& cle, const juce::String& titreNote);
    void poserModeNote (Case& cellule, const juce::String& id, const juce::String& titreNote, bool actif);

    bool garde = false;
    OvrantAudioProcessor& processeur;
    metal::LookAndFeel& apparence;
    std::vector<std::unique_ptr<Case>> cases;
    std::vector<std::unique_ptr<Section>> sections;
    Section* sectionClic = nullptr;
    Section* sectionEch = nullptr;
    Section* sectionKick = nullptr;
    Section* sectionRum = nullptr;
    Section* sectionDist = nullptr;
    Section* sectionMb = nullptr;
    Section* sectionLim = nullptr;
    Section* sectionEq = nullptr;
    Section* sectionSub = nullptr;
    juce::ToggleButton onglets[2];
    juce::Label titre;
    juce::TextButton boutonDeclencher { "TRIGGER" };
    juce::TextButton boutonCharger { "Load..." };
    juce::TextButton boutonMenu { "Menu" };
    juce::Label nomFichier;
    metal::BoutonSolo boutonEcoute;
    BarrePresets barreSon { processeur, banqueSon (processeur) };
    BarrePresets barreEq { processeur, banqueEq (processeur) };
    juce::TextButton boutonTheme { "Theme" };
    juce::ToggleButton boutonAide { "?" };
    FenetreAide fenetreAide { this };
    VumetreVertical vumetre { processeur };
    GrapheMultibande grapheMultibande { processeur };
    GrapheEq grapheEq { processeur };
    std::unique_ptr<juce::FileChooser> selecteur;
    std::shared_ptr<ReglageFin> reglageFin;

private:
    void reactionEcoute();
    void reactionAide();
    void changerDossierBanques (const juce::File& cible);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OvrantPanneau)
};

// Width of a section's title toggle: its text in the bold face at 14 px,
// rounded, plus 16.
int largeurTitre (const juce::Button& bouton);

// The name shown inside a two-axis control.
juce::String nomCourt (const juce::String& nom);
