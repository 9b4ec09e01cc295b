#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Parses XML that comes from outside (saved states, preset files). Refuses a
// document with a DTD (entity definitions, external references) or nested
// deeper than any file of this system, so that neither can exhaust memory or
// the stack; returns null then, as for text that does not parse.
std::unique_ptr<juce::XmlElement> lireXmlSur (const juce::String& texte);

// The deepest element nesting lireXmlSur accepts.
constexpr int profondeurXmlMaximale = 32;
