#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Parses XML that comes from outside (saved states, preset files, the settings
// file). Before the framework's recursive parser sees the text, a lexer checks
// it: well-formed UTF-8, no DTD (entity definitions, external references), no
// markup it cannot classify, element nesting no deeper than any file of this
// system, and a bounded size. Returns null for a refused text, as for text that
// does not parse.
std::unique_ptr<juce::XmlElement> lireXmlSur (const juce::String& texte);

// The deepest element nesting lireXmlSur accepts.
constexpr int profondeurXmlMaximale = 32;

// The largest text lireXmlSur accepts, in UTF-8 bytes; every file of this
// system is a few kilobytes.
constexpr int tailleXmlMaximale = 1 << 20;
