#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace couches
{
    // Icons on a 24 x 24 box: outline, then "|" and the filled part.
    extern const char* const oeilOuvert;
    extern const char* const oeilBarre;

    // One icon, centred in the box at the largest size that fits.
    void peindreIcone (juce::Graphics& g, const juce::String& chemins, juce::Rectangle<float> boite,
                       juce::Colour couleur);

    // A graph's layer eye: the layer names, the mask of the hidden ones (read
    // by the graph at paint) and a popup to toggle them. Once named, the mask
    // is remembered in the setting "layers_" + the graph's name.
    class Oeil : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        explicit Oeil (juce::StringArray nomsCouches);

        // Loads the hidden layers of that graph.
        void nommer (const juce::String& nom);

        // Shows or hides one layer, then saves.
        void montrerCouche (int couche, bool visible);

        bool cachee (int couche) const noexcept { return (masque >> couche & 1) != 0; }

        void paint (juce::Graphics&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

        // The popup's one item: a row per layer, then "Show all". It stays open
        // for further clicks.
        struct Panneau : juce::PopupMenu::CustomComponent
        {
            explicit Panneau (Oeil& oeil);

            void getIdealSize (int& largeur, int& hauteur) override;
            void paint (juce::Graphics&) override;
            void mouseMove (const juce::MouseEvent&) override;
            void mouseExit (const juce::MouseEvent&) override;
            void mouseUp (const juce::MouseEvent&) override;

            int ligneEn (int y) const noexcept;

            juce::Component::SafePointer<Oeil> oeil;
            juce::StringArray noms;
            int survol = -1;
        };

        std::function<void()> surChangement;
        juce::StringArray noms;
        juce::String nomGraphe;
        int masque = 0;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Oeil)
    };
}
