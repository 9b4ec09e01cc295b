/*
 * Replaces the stock JUCE V4 drawing of buttons, toggles, popup backgrounds, combo boxes and
 * sliders, and declares two free functions that write colours into a look-and-feel. JUCE calls the
 * overrides while it paints or lays out a control, so they hold no state of their own here.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace metal
{
    // Look of the main panel's controls, one per editor.
    class LookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        // JUCE components keep a plain pointer to their look-and-feel, so this object must outlive
        // the controls that use it.
        LookAndFeel();

        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&,
                                   bool highlighted, bool down) override;
        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

        void drawPopupMenuBackgroundWithOptions (juce::Graphics&, int width, int height,
                                                 const juce::PopupMenu::Options&) override;

        void drawComboBox (juce::Graphics&, int width, int height, bool down,
                           int boutonX, int boutonY, int boutonW, int boutonH, juce::ComboBox&) override;
        juce::Font getComboBoxFont (juce::ComboBox&) override;
        void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

        // JUCE passes the positions as pixel coordinates along the track, not as slider values.
        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                               float position, float positionMin, float positionMax,
                               juce::Slider::SliderStyle, juce::Slider&) override;
        // Here the position is a proportion from 0 to 1, to be mapped between the two angles,
        // which are in radians clockwise from the top.
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                               float position, float angleDebut, float angleFin, juce::Slider&) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
    };

    // Copy the current accent into a look-and-feel's colour table.
    void appliquerCouleurs (juce::LookAndFeel&);
    void appliquerAccent (juce::LookAndFeel&);
}
