#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Preset files come from other people: they are read through the guarded XML
// reader, and written so that no reader ever sees half a preset.

// The root element of a preset file: a regular file (or a link to one) of at
// most tailleXmlMaximale bytes, without DTD or deep nesting. Null for anything
// else; a pipe or a device is refused without waiting on it.
std::unique_ptr<juce::XmlElement> lirePreset (const juce::File&);

// Writes the whole element (XML declaration, lines wrapped at 60 characters,
// CR LF) in f's place through plateforme::remplacerFichier: a link keeps
// leading to the rewritten file, and a read-only file, a folder or a pipe is
// left alone. False, with f as it was, when anything fails; *erreur, when
// given, then holds the errno of the step that failed.
bool ecrirePreset (const juce::XmlElement&, const juce::File& f, int* erreur = nullptr);

// The file name of a typed name: the name whole, without the characters
// " # @ , ; : < > * ^ | ? \ /. Never shortened, so that two long names alike at
// their start never share a file. The empty text when it would name no preset
// of its own (nothing left, or only dots and spaces).
juce::String nomLegal (const juce::String& tape);

// True when the file of a typed name, its legal form followed by the
// extension (a preset's ".xml", or none for a folder), has a name of at most
// 255 bytes in UTF-8, the most a file system takes.
bool nomTient (const juce::String& tape, const juce::String& extension = ".xml");
