#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

struct NomEtId
{
    juce::String nom;
    int id = 0;
};

// The theme chooser: backgrounds and colours in two scrolling columns. A click
// on a name applies it through its callback and the popup stays open.
class MenuTheme : public juce::PopupMenu::CustomComponent
{
public:
    class Colonne : public juce::Component
    {
    public:
        void paint (juce::Graphics&) override;
        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

        int largeurIdeale() const;

        juce::Array<NomEtId> entrees;
        int courant = 0;                 // id of the current entry
        int survol = -1;
        std::function<void (int)> surChoix;
    };

    MenuTheme (juce::Array<NomEtId> fonds, juce::Array<NomEtId> couleurs, int fondCourant, int couleurCourante,
               std::function<void (int)> surFond, std::function<void (int)> surCouleur);

    void getIdealSize (int& width, int& height) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    Colonne colonnes[2];                 // [0] backgrounds, [1] colours
    juce::Viewport vues[2];

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuTheme)
};

// Shows the chooser anchored on the target; the menu owns it until it closes.
void montrerMenuTheme (juce::Component& cible, std::unique_ptr<MenuTheme> contenu);
