/*
 * Checks the conversions between a frequency and its note name, then the note mode of a real
 * slider attached to the processor's kickStart parameter. The table tests call the free functions
 * directly, while the fixture tests switch the mode on and off through poser and read back both
 * the slider and the parameter. Changes made through the slider are snapped to a semitone; changes
 * made through the parameter are left as they are.
 */
#include <gtest/gtest.h>

#include "editor/ModeNote.h"
#include "engine/OvrantAudioProcessor.h"

#include <cmath>
#include <limits>

TEST (ModeNote, TexteDeLaFrequence)
{
    // The octave is the MIDI note number divided by 12, minus 2, so 440 Hz (note 69) reads A3. The
    // name is that of the nearest note while the number stays the real frequency: 260 Hz is note
    // 59.89, hence C3, yet it still shows 260. Outside notes 0 to 127 the name is empty but its
    // two spaces remain.
    const struct { double hz; const char* texte; } cas[] = {
        { 260.0, "C3  260 Hz" },
        { 261.63, "C3  262 Hz" },
        { 50.0, "G0  50 Hz" },
        { 440.0, "A3  440 Hz" },
        { 233.08, "A#2  233 Hz" },
        { 8.18, "C-2  8 Hz" },
        { 12543.85, "G8  12544 Hz" },
        { 13289.75, "  13290 Hz" },       // note 128: no name
        { 7.0, "  7 Hz" },                // below note 0
        { 0.0, "  0 Hz" },
        { -5.0, "  -5 Hz" },
    };

    for (const auto& c : cas)
        EXPECT_EQ (texteNote (c.hz), c.texte) << c.hz;
}

TEST (ModeNote, FrequenceDuTexte)
{
    const double actuelle = 123.0;
    // With octave o and semitone s counted from C, a note gives 440 * 2^((12 * o + s - 45) / 12):
    // A3 is 36 + 9 - 45 = 0, so 440. Text that is no note is read as a number, giving 0 when there
    // is none, and a number that is not finite gives back actuelle.
    const struct { const char* texte; double hz; } cas[] = {
        { "A3", 440.0 },
        { "c3", 261.6256 },
        { "  c3  ", 261.6256 },
        { "a#2", 233.0819 },
        { "F#1", 92.4986 },
        { "C-1", 16.3516 },
        { "C-2", 8.1758 },
        { "B 2", 246.9417 },
        { "G#", 48.9994 },                // "G#" alone is not longer than the name: "G", octave 0
        { "C", 0.0 },                     // the name alone is a number: 0
        { "260 HZ", 260.0 },
        { "260", 260.0 },
        { "hello", 0.0 },
        { "", 0.0 },
        { "C99999999999", 440.0 * std::pow (2.0, (12.0 * 20 - 45) / 12.0) },   // octave held at 20
        { "C-99999999999", 440.0 * std::pow (2.0, (12.0 * -10 - 45) / 12.0) }, // and at -10
        { "inf", actuelle },
        { "-inf", actuelle },
        { "nan", actuelle },
        { "1e999", actuelle },
    };

    // The tolerance is relative above 1 Hz and a fixed 0.001 below it, because the expected values
    // run from 0 to about 34 million Hz at octave 20.
    for (const auto& c : cas)
        EXPECT_NEAR (frequenceNote (c.texte, actuelle), c.hz, 1.0e-3 * std::max (1.0, c.hz)) << c.texte;
}

TEST (ModeNote, DemiTonVoisin)
{
    EXPECT_NEAR (demiTonVoisin (260.0), 261.6256, 1.0e-3);
    EXPECT_NEAR (demiTonVoisin (20.0), 19.4454, 1.0e-3);
    // A frequency already on a semitone must come back exactly, and 0, which has no logarithm,
    // comes back as 0.
    EXPECT_EQ (demiTonVoisin (440.0), 440.0);
    EXPECT_EQ (demiTonVoisin (0.0), 0.0);
}

//==============================================================================
// A pitch knob bound to its parameter the way the panel binds it.
class CurseurNote : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parametre = processeur.parametres.getParameter ("kickStart");
        curseur.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        curseur.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 74, 15);
        // The attachment installs its own range and text functions on the slider, so it has to
        // exist before poser swaps them. Being declared after processeur and curseur, it is also
        // destroyed before them, as it refers to both.
        lien = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processeur.parametres, "kickStart", curseur);
    }

    void poser (bool actif) { poserFonctionsNote (curseur, texteOrigine, valeurOrigine, actif, garde, parametre); }

    float valeurParametre() const { return processeur.parametres.getRawParameterValue ("kickStart")->load(); }

    // A change from outside the knob: the host, a preset, Init.
    void depuisHote (float hz)
    {
        parametre->beginChangeGesture();
        parametre->setValueNotifyingHost (parametre->convertTo0to1 (hz));
        parametre->endChangeGesture();
    }

    OvrantAudioProcessor processeur;
    juce::RangedAudioParameter* parametre = nullptr;
    juce::Slider curseur;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> lien;
    // Carry the slider's own text functions from switching on to switching off, so they have to
    // live as long as the mode can be on.
    std::function<juce::String (double)> texteOrigine;
    std::function<double (const juce::String&)> valeurOrigine;
    bool garde = false;
};

TEST_F (CurseurNote, AllumerNeDeplacePasLaValeurEtEteindreRendLesTextes)
{
    const auto texteHz = curseur.getTextFromValue (260.0);
    poser (true);

    // 260 Hz lies between semitones (C3 is 261.63), so this shows that switching on changes the
    // text without snapping the value.
    EXPECT_NEAR (curseur.getValue(), 260.0, 1.0e-3);
    EXPECT_NEAR (valeurParametre(), 260.0, 1.0e-3);
    EXPECT_EQ (curseur.getTextFromValue (curseur.getValue()), "C3  260 Hz");
    EXPECT_NEAR (curseur.getValueFromText ("a#2"), 233.0819, 1.0e-3);

    poser (false);
    EXPECT_EQ (curseur.getTextFromValue (260.0), texteHz);
    EXPECT_EQ (curseur.onValueChange, nullptr);

    // Twice on and off: the copies stay the slider's own.
    poser (true);
    poser (false);
    EXPECT_EQ (curseur.getTextFromValue (260.0), texteHz);
}

TEST_F (CurseurNote, UnChangementDeLUtilisateurSAccrocheAuDemiTon)
{
    poser (true);

    // What a drag, a wheel step or a typed value does to the slider.
    curseur.setValue (300.0, juce::sendNotificationSync);
    EXPECT_NEAR (curseur.getValue(), 293.6648, 1.0e-3);   // D3
    EXPECT_NEAR (valeurParametre(), 293.6648, 1.0e-3);
    EXPECT_FALSE (garde);

    curseur.setValue (curseur.getValueFromText ("c3"), juce::sendNotificationSync);
    EXPECT_NEAR (valeurParametre(), 261.6256, 1.0e-3);
    EXPECT_EQ (curseur.getTextFromValue (curseur.getValue()), "C3  262 Hz");

    // A typed value below the range is raised by the slider, and its snap
    // target below the minimum is held at it.
    curseur.setValue (curseur.getValueFromText ("C-2"), juce::sendNotificationSync);
    // C-2 is 8.18 Hz, which the slider raises to 40. The semitone nearest to 40 is 38.89 Hz, under
    // the minimum, so the value ends at 40 although that is not a note.
    EXPECT_NEAR (curseur.getValue(), 40.0, 1.0e-3);
    EXPECT_NEAR (valeurParametre(), 40.0, 1.0e-3);

    poser (false);
    curseur.setValue (300.0, juce::sendNotificationSync);
    EXPECT_NEAR (valeurParametre(), 300.0, 1.0e-3);
}

TEST_F (CurseurNote, UnChangementVenuDuParametreResteTelQuel)
{
    poser (true);

    // None of these three lies on a semitone, so a snap would show at once in the parameter.
    for (float hz : { 300.0f, 1234.5f, 41.0f })
    {
        depuisHote (hz);
        EXPECT_NEAR (valeurParametre(), hz, 1.0e-3);
        EXPECT_NEAR (curseur.getValue(), valeurParametre(), 1.0e-3) << hz;
        EXPECT_FALSE (garde);
    }

    processeur.reinitialiser();
    EXPECT_NEAR (valeurParametre(), 260.0, 1.0e-3);
    EXPECT_NEAR (curseur.getValue(), 260.0, 1.0e-3);
}

TEST_F (CurseurNote, UnTexteSansNombreFiniGardeLaValeur)
{
    poser (true);
    // 440 differs from the initial 260, so the test can tell the current value from the default.
    curseur.setValue (440.0, juce::sendNotificationSync);

    for (const auto* texte : { "inf", "nan", "1e999" })
        EXPECT_NEAR (curseur.getValueFromText (texte), 440.0, 1.0e-3) << texte;
}
