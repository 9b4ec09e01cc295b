#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace metal
{
    // The process's default look-and-feel while it lives: it sets every font of
    // the process in the two embedded faces and draws the popups, alert boxes,
    // buttons and text editors that have no other look-and-feel.
    class PoliceParDefaut : public juce::LookAndFeel_V4
    {
    public:
        PoliceParDefaut();
        ~PoliceParDefaut() override;

        juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&,
                                   bool highlighted, bool down) override;

        void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
        void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

        void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                           juce::TextLayout&) override;
        juce::Font getAlertWindowTitleFont() override;
        juce::Font getAlertWindowMessageFont() override;
        juce::Font getAlertWindowFont() override;

        void drawPopupMenuBackgroundWithOptions (juce::Graphics&, int width, int height,
                                                 const juce::PopupMenu::Options&) override;
        void drawPopupMenuItemWithOptions (juce::Graphics&, const juce::Rectangle<int>& area, bool highlighted,
                                           const juce::PopupMenu::Item&, const juce::PopupMenu::Options&) override;
        juce::Font getPopupMenuFont() override;

        // [0] SemiBold, [1] Bold.
        juce::Typeface::Ptr polices[2];

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PoliceParDefaut)
    };

    // The live shared instance, or a new one.
    std::shared_ptr<PoliceParDefaut> policePartagee();

    // Bold, 12.5: value bars, two-axis combo boxes, value entry.
    juce::Font policeGras();

    // The text as it fits that width in that font: whole, or kept to its
    // start and its end around "..." (auMoins characters at least).
    juce::String raccourcirAuMilieu (const juce::String& texte, const juce::Font& police, float largeur, int auMoins = 0);
}
