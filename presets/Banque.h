#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

class OvrantAudioProcessor;

// Everything a preset bar needs to know of one bank: where its files live,
// which root properties of the state tree record the current preset, and how
// a preset is captured, applied, reset and written at first use.
struct Banque
{
    juce::File dossier;
    juce::String sousDossierUsine;
    juce::Identifier proprieteNom;
    juce::Identifier proprieteFichier;

    // Null means nothing to save.
    std::function<std::unique_ptr<juce::XmlElement>()> capturer;
    // Applies a preset and gives the generation of the state it left (the
    // state counter's value, taken under the processor's state lock), so that
    // a restore landing right after it is still seen as one. Nothing, with
    // nothing changed, when the root tag is not this bank's.
    std::function<std::optional<unsigned int> (const juce::XmlElement&)> appliquer;
    // The bank's part of the state back to its defaults; gives the generation
    // of the state it reset, as appliquer does.
    std::function<unsigned int()> initialiser;
    // Writes into the folder every built-in preset whose file is missing there.
    std::function<void (const juce::File& dossier)> ecrireUsine;

    // The parameters behind the modified mark; empty means all of them.
    juce::StringArray ids;

    // Optional change counters of the processor; empty reads as 0.
    std::function<unsigned int()> compteurEchantillon;
    std::function<unsigned int()> compteurEtat;

    // Optional: the bank's folder under the root that the settings name now.
    // The bar asks before every action and moves to it, since another instance
    // may have moved the banks; empty keeps dossier as it is.
    std::function<juce::File()> dossierSelonReglages;
};

// The sound bank: the processor's whole state, in "Presets".
Banque banqueSon (OvrantAudioProcessor&);

// The EQ bank: the 41 parameters of the equaliser, in "EqPresets".
Banque banqueEq (OvrantAudioProcessor&);

// The EQ bank's parameter ids: "eqOn", then eq1On, eq1Type, eq1Freq, eq1Gain,
// eq1Q and so on up to eq8Q.
juce::StringArray idsEq();

// A parameter's default in its own units, through its range and snapped.
float valeurParDefaut (const juce::RangedAudioParameter&);

// A float in the text form of a double-valued var ("3.0", "0.8999999761581421").
juce::String texteDouble (float);
