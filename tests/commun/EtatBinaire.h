#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The byte form of a state around an XML text: magic, length, text, 0. The
// length is the text's own unless one is given (which may lie about it).
inline juce::MemoryBlock envelopper (const juce::String& xml, std::optional<int> longueur = {})
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (longueur.value_or ((int) xml.getNumBytesAsUTF8()));
    out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}
