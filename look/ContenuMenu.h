#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <vector>

// One extra button of a list menu.
struct BoutonMenu
{
    juce::String texte;
    juce::Colour couleur;            // the text; at alpha 0x33 the face
    std::function<void()> action;    // runs after the menu has closed
    bool actif = true;
};

// Description of one own list menu: items sorted into folders, a current item,
// an optional title, column headers and buttons.
struct ContenuMenu
{
    juce::StringArray noms;          // an item's index here is what surChoix receives
    juce::StringArray groupes;       // folder of each item, empty for none; may be shorter than noms
    juce::StringArray dossiers;      // folders listed even when empty
    int choisi = -1;
    juce::String libelleTous { "All" };
    juce::Array<int> marques;        // items drawn in the accent colour
    juce::String titre;
    juce::String enTeteNoms;
    juce::String enTeteBoutons;
    std::function<void (int)> surChoix;
    std::vector<BoutonMenu> boutons;

    // Each one that is set adds its button ("New Folder", "Del Folder",
    // "Show Folder"), given the selected folder, empty for the first entry.
    std::function<void (const juce::String&)> surNouveauDossier;
    std::function<void (const juce::String&)> surSupprimerDossier;
    std::function<void (const juce::String&)> surMontrerDossier;

    // Whether "Del Folder" acts on the selected folder (empty for the first
    // entry); the button is greyed while it does not. Unset: always.
    std::function<bool (const juce::String&)> dossierSupprimable;
};

// The popup item that shows a ContenuMenu: a folder column, the names of the
// selected folder and a column of buttons. A name or a button closes the menu
// and then runs its callback; a folder only filters the names.
class PanneauMenu : public juce::PopupMenu::CustomComponent
{
public:
    // One clickable list of 28-px rows.
    struct ListeNoms : public juce::Component
    {
        void paint (juce::Graphics&) override;
        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

        // Row under y, -1 for none.
        int rangSous (int y) const;

        juce::StringArray noms;
        juce::Array<int> marques;
        int courant = -1;
        int survol = -1;
        std::function<void (int)> surClic;
    };

    explicit PanneauMenu (ContenuMenu);
    ~PanneauMenu() override;

    void getIdealSize (int& width, int& height) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void choisirDossier (int entree);

    static juce::Font policeTitre();

    // The title as it fits that width: whole, or kept to its start and its
    // end around "..." (a bank path keeps its last folders).
    juce::String titreRaccourci (int largeur) const;
    static int largeurColonne (const juce::StringArray& liste, int minimum);
    int largeurBoutons() const;
    void placerNoms();

    bool colonneDossiers() const;
    void clicNom (int rang);
    void clicBouton (int bouton);

    ContenuMenu contenu;
    juce::StringArray dossiers;
    int dossierCourant = 0;
    juce::Array<int> indices;
    juce::Rectangle<int> zoneNoms;
    ListeNoms listeDossiers, listeNoms;
    juce::Viewport vueDossiers, vueNoms;
    juce::OwnedArray<juce::TextButton> boutons;
    int boutonSupprimerDossier = -1;         // "Del Folder" in boutons, -1 for none
    std::shared_ptr<juce::String> dossierChoisi = std::make_shared<juce::String>();
    juce::Component::SafePointer<juce::Component> cible;    // what the menu was shown on

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanneauMenu)
};

// Shows the menu below (or above) the target, at least as wide as the target
// and never narrower than 170 px, and returns at once.
void montrerMenu (juce::Component& cible, ContenuMenu contenu);

// Closes, without running anything, the menus still open on that target; for
// an owner that goes while its menu is open.
void fermerMenus (const juce::Component& cible);
