#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace metal
{
    // Solo toggle of a sound section: a square that glows yellow when on.
    class BoutonSolo : public juce::Button
    {
    public:
        BoutonSolo();

    protected:
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoutonSolo)
    };

    // Combo box of a choice cell: dragging sideways steps one item per 12 px,
    // a click without movement opens the list.
    class ListeGlissante : public juce::ComboBox
    {
    public:
        using juce::ComboBox::ComboBox;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

        // The framework's item list, opened through metal::montrerPopup.
        void showPopup() override;

        int indexAuClic = -1;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListeGlissante)
    };
}

// Process-wide mouse listener: while Shift is held, an ordinary slider drag
// becomes ten times finer.
class ReglageFin : public juce::MouseListener
{
public:
    ReglageFin() = default;
    ~ReglageFin() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void appliquer (const juce::MouseEvent&, bool fin);
    void restaurer();

    juce::Component::SafePointer<juce::Slider> curseur;
    int etendueSauvee = 250;
    bool fin = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReglageFin)
};

// The live instance, or a new one registered as a global mouse listener.
std::shared_ptr<ReglageFin> reglageFinPartage();

// Drives the bar slider of a two-axis cell: right and up raise the value.
// The slider's own bar drag no longer notifies; each step sends the value
// this drag means, once. valeur is the value it last set.
class GlisserDeuxAxes : public juce::MouseListener
{
public:
    explicit GlisserDeuxAxes (juce::Slider&);
    ~GlisserDeuxAxes() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    juce::Slider& curseur;
    double proportion = 0.0;
    double valeur = 0.0;
    juce::Point<int> dernier;
    bool actif = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlisserDeuxAxes)
};
