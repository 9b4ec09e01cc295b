#include "engine/XmlSur.h"

namespace
{
// Scans the markup for a DTD and for the element depth, without parsing.
bool structureAcceptable (const juce::String& texte)
{
    int profondeur = 0;
    auto p = texte.getCharPointer();

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        ++p;
        const auto c = *p;

        if (c == '!')
        {
            if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("!doctype"), 8) == 0
                || p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("!entity"), 7) == 0)
                return false;

            // A comment or CDATA section may hold '<' and '>' freely.
            const char* fin = p.compareUpTo (juce::CharPointer_ASCII ("!--"), 3) == 0 ? "-->"
                            : p.compareUpTo (juce::CharPointer_ASCII ("![CDATA["), 8) == 0 ? "]]>"
                                                                                           : ">";
            const int position = juce::CharacterFunctions::indexOf (p, juce::CharPointer_ASCII (fin));
            if (position < 0)
                return true; // unterminated: the parser will refuse it
            p += position;
            continue;
        }

        if (c == '?')
            continue;

        if (c == '/')
        {
            --profondeur;
            continue;
        }

        // An opening tag: find its end, outside quoted attribute values.
        juce::juce_wchar guillemet = 0;
        juce::juce_wchar precedent = 0;
        while (! p.isEmpty())
        {
            const auto d = *p;
            if (guillemet != 0)
            {
                if (d == guillemet)
                    guillemet = 0;
            }
            else if (d == '"' || d == '\'')
            {
                guillemet = d;
            }
            else if (d == '>')
            {
                break;
            }
            precedent = d;
            ++p;
        }

        if (precedent != '/' && ++profondeur > profondeurXmlMaximale)
            return false;
    }

    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> lireXmlSur (const juce::String& texte)
{
    if (! structureAcceptable (texte))
        return nullptr;

    juce::XmlDocument document (texte);
    return document.getDocumentElement();
}
