#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Hosts the panel's controls under string ids, in numbered groups shown only
// in the modes (tabs) of their mask; paints the background and a frame around
// each group's visible controls, applies a layout file and sizes itself to
// its content. The controls are neither owned nor added as children here.
class Canevas : public juce::Component
{
public:
    struct Element
    {
        juce::String id;
        juce::Component* composant = nullptr;
        int groupe = -1;
        juce::String ancre;
        juce::uint32 modes = 0xFFFFFFFFu;
        int ecartAncre = 4;
    };

    Canevas() = default;

    // Returns the new group's number.
    int ajouterGroupe (juce::uint32 masque);

    // The caller has already made composant its child; groupe is -1 for none.
    void ajouter (const juce::String& id, juce::Component* composant, int groupe);

    // Where a control that the layout file lacks goes: ecart px right of ancre.
    void ancrer (const juce::String& id, const juce::String& ancre, int ecart);

    void choisirMode (int nouveau);
    void appliquerVisibilite();

    // The union of the group's controls (all, or the visible ones), 8 px wider
    // on every side; empty when there is none.
    juce::Rectangle<int> contourGroupe (int groupe, bool tous) const;

    // Sizes the canvas to its content and calls surTaille when that changed.
    void ajuster();

    // The largest content a layout file may give the canvas: four times the
    // built-in 922 x 430. The editor shows it at up to twice that, and the
    // framework's window image counts its bytes in an int.
    static constexpr int largeurMaximale = 4 * 922, hauteurMaximale = 4 * 430;

    // Whether every control lies within the panel on the left and the top (x
    // and y at 0 or more), and the size ajuster would give is within those
    // limits.
    bool dispositionAdmise() const;

    // Every control's bounds, in registration order, and putting them back.
    std::vector<juce::Rectangle<int>> bornesElements() const;
    void reposer (const std::vector<juce::Rectangle<int>>& bornes);

    // Applies a layout file; false, changing nothing, when there is no such
    // regular file, it holds no usable "controls" object, or it would put a
    // control left of or above the panel or make the canvas larger than the
    // limits above.
    bool charger (const juce::File& fichier);

    // The same for the file's "controls" member, already read.
    bool placer (const juce::var& controles);

    // The "controls" object of a layout file; a void var when the file is
    // missing, refused or has none.
    static juce::var lireControles (const juce::File& fichier);

    // A coordinate of a control's entry: the member read as a number (0 when
    // missing), clamped to +-16384 and truncated; false when not finite.
    static bool lireCoordonnee (const juce::var& entree, const juce::Identifier& nom, int& valeur);

    // The entry's bounds; false when a coordinate is not finite.
    static bool lireBornes (const juce::var& entree, juce::Rectangle<int>& bornes);

    const Element* trouver (const juce::String& id) const;

    void paint (juce::Graphics&) override;

    std::function<void()> surTaille;

    int nombreGroupes = 0;
    std::vector<juce::uint32> masquesGroupes;
    int mode = 0;
    std::vector<Element> elements;

private:
    juce::Point<juce::int64> tailleContenu() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Canevas)
};
