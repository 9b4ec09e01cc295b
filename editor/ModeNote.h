#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Note mode of the kick's pitch cells: the frequency shown and typed as a note
// name (MIDI numbering, middle C = "C3", sharps only) and snapped to the
// nearest equal-tempered semitone.

// "C", "C#", ... "B".
const juce::StringArray& nomsNotes();

// "C3  260 Hz": the nearest note (no name outside notes 0 to 127), two spaces,
// the frequency rounded to the hertz.
juce::String texteNote (double frequence);

// A typed note ("a#2", "C-1") or number ("260 HZ") as a frequency. Octaves are
// held to -10..20; text whose number is not finite gives actuelle.
double frequenceNote (const juce::String& texte, double actuelle);

// The frequency of the semitone nearest to a frequency.
double demiTonVoisin (double frequence);

// Gives the slider note mode's three functions, or back its own ones (copied
// into texteOrigine and valeurOrigine the first time) and no change reaction.
// The value stays.
// garde is set while the snap changes the value. The snap acts on changes that
// reach parametre (the user's); one that comes from the parameter itself (host,
// preset, Init) is shown as it is.
void poserFonctionsNote (juce::Slider& curseur, std::function<juce::String (double)>& texteOrigine,
                         std::function<double (const juce::String&)>& valeurOrigine, bool actif, bool& garde,
                         juce::RangedAudioParameter* parametre);

// The snap of a change of the slider's value.
void accrocherDemiTon (juce::Slider& curseur, bool& garde, juce::RangedAudioParameter* parametre);
