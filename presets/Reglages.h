#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// The settings store: one attribute per key on the root element of
// "settings.xml" in the data folder. Nothing is kept in memory: every read parses
// the file again, every write rewrites it whole.

// The stored text of the key, or parDefaut when the file or the key is missing.
// A key that is present with an empty value reads as the empty text.
juce::String lireReglage (const juce::String& cle, const juce::String& parDefaut);

// Stores the text; false when the file could not be written (the old file then
// stays as it was). Through a link the file it leads to is rewritten; anything
// else that is not a regular file (a pipe, a device, a folder, a link to one or
// to nothing), or a read-only file, is left alone and the value is lost. Every
// write is told to the listeners below.
bool ecrireReglage (const juce::String& cle, const juce::String& valeur);

// Told of every ecrireReglage on the message thread, with the errno of its
// failure, 0 after a write that succeeded. The editor window says once when a
// setting could not be written.
struct EcouteurReglages
{
    virtual ~EcouteurReglages() = default;
    virtual void reglageEcrit (const juce::String& cle, int erreur) = 0;
};

void ajouterEcouteurReglages (EcouteurReglages*);
void retirerEcouteurReglages (EcouteurReglages*);

// The settings file: "settings.xml" in the data folder.
juce::File fichierReglages();

// Process-wide hooks through which the graphs' layer eyes reach the store. Both
// start empty; the main panel sets them.
extern std::function<juce::String (const juce::String& cle)> lectureReglage;
extern std::function<void (const juce::String& cle, const juce::String& valeur)> ecritureReglage;

// The same operations on a given file, for the folder code (which must not ask
// for the data folder while it is being worked out) and for tests.
juce::String lireReglageDans (const juce::File& fichier, const juce::String& cle, const juce::String& parDefaut);
// The write waits up to 2 s for the data lock and fails without it (another
// process is moving the banks: EBUSY). *erreur, when given, gets the errno of a
// failure. No listener is told.
bool ecrireReglageDans (const juce::File& fichier, const juce::String& cle, const juce::String& valeur,
                        int* erreur = nullptr);

// The root element of a settings file; nullptr when the file is missing, empty,
// unreadable or malformed, is no regular file (read without waiting on a pipe),
// is larger than any settings file, or declares a DOCTYPE (no entity is ever
// expanded and no other file is ever read).
std::unique_ptr<juce::XmlElement> analyserReglages (const juce::File& fichier);
