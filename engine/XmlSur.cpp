#include "engine/XmlSur.h"

namespace
{
// Whitespace inside a tag, as XML has it.
bool estEspace (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The ASCII characters of a tag or attribute name that the framework's parser
// accepts too. Names of our files are ASCII; other names are refused.
bool estCaractereDeNom (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || c == '_' || c == '-' || c == ':' || c == '.';
}

int valeurChiffre (char c, bool hexadecimal) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hexadecimal && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hexadecimal && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Walks the markup the way an XML lexer does: comments, processing
// instructions, CDATA sections and attribute values are skipped whole, so that
// nothing inside them counts as a tag. Anything the framework's parser could
// read differently, or never finish, is refused: a DTD or other declaration, a
// processing instruction inside an element, a '<' that starts no markup, a
// malformed reference, a closing tag with no open element, markup left open at
// the end.
class Lexeur
{
public:
    Lexeur (const char* debut, const char* finTexte) noexcept : p (debut), fin (finTexte) {}

    bool accepter() noexcept
    {
        while (p < fin)
        {
            if (*p == '&')
            {
                if (! reference())
                    return false;
            }
            else if (*p != '<')
            {
                ++p;
            }
            else if (commence ("<!--"))
            {
                if (! sauterApres (4, "-->"))
                    return false;
            }
            else if (commence ("<![CDATA["))
            {
                if (! sauterApres (9, "]]>"))
                    return false;
            }
            else if (commence ("<?"))
            {
                // Inside an element, the framework's parser loops for ever on
                // an instruction followed by text: only the prolog and the
                // epilog may hold one.
                if (profondeur > 0 || ! sauterApres (2, "?>"))
                    return false;
            }
            else if (commence ("</"))
            {
                if (! fermeture())
                    return false;
            }
            else if (p + 1 < fin && estCaractereDeNom (p[1]))
            {
                if (! ouverture())
                    return false;
            }
            else
            {
                return false;
            }
        }

        return profondeur == 0;
    }

private:
    const char* p;
    const char* const fin;
    int profondeur = 0;

    bool commence (const char* motif) const noexcept
    {
        const auto n = std::strlen (motif);
        return (size_t) (fin - p) >= n && std::memcmp (p, motif, n) == 0;
    }

    // Skips the opening of length n, then everything up to and past the motif.
    bool sauterApres (size_t n, const char* motif) noexcept
    {
        p += n;
        for (; p < fin; ++p)
        {
            if (commence (motif))
            {
                p += std::strlen (motif);
                return true;
            }
        }
        return false;
    }

    void espaces() noexcept
    {
        while (p < fin && estEspace (*p))
            ++p;
    }

    bool nom() noexcept
    {
        const auto debut = p;
        while (p < fin && estCaractereDeNom (*p))
            ++p;
        return p != debut;
    }

    // "&name;", "&#digits;" or "&#xhex;" naming a character XML allows.
    bool reference() noexcept
    {
        ++p;
        if (p < fin && *p == '#')
        {
            ++p;
            const bool hexadecimal = p < fin && (*p == 'x' || *p == 'X');
            if (hexadecimal)
                ++p;

            uint32_t code = 0;
            int chiffres = 0;
            for (int v; p < fin && (v = valeurChiffre (*p, hexadecimal)) >= 0; ++p)
            {
                code = code * (hexadecimal ? 16u : 10u) + (uint32_t) v;
                if (++chiffres > 7 || code > 0x10FFFFu)
                    return false;
            }

            if (chiffres == 0 || code == 0 || (code >= 0xD800u && code <= 0xDFFFu))
                return false;
        }
        else if (! nom())
        {
            return false;
        }

        if (p >= fin || *p != ';')
            return false;
        ++p;
        return true;
    }

    bool valeur() noexcept
    {
        const char guillemet = *p++;
        while (p < fin && *p != guillemet)
        {
            if (*p != '&')
                ++p;
            else if (! reference())
                return false;
        }

        if (p >= fin)
            return false;
        ++p;
        return true;
    }

    bool ouverture() noexcept
    {
        ++p;
        nom();

        for (;;)
        {
            espaces();
            if (p >= fin)
                return false;

            if (*p == '/')
            {
                if (p + 1 >= fin || p[1] != '>')
                    return false;
                p += 2;
                return true;
            }

            if (*p == '>')
            {
                ++p;
                return ++profondeur <= profondeurXmlMaximale;
            }

            if (! nom())
                return false;
            espaces();
            if (p >= fin || *p != '=')
                return false;
            ++p;
            espaces();
            if (p >= fin || (*p != '"' && *p != '\''))
                return false;
            if (! valeur())
                return false;
        }
    }

    bool fermeture() noexcept
    {
        p += 2;
        if (! nom())
            return false;
        espaces();
        if (p >= fin || *p != '>' || profondeur == 0)
            return false;
        ++p;
        --profondeur;
        return true;
    }
};
} // namespace

std::unique_ptr<juce::XmlElement> lireXmlSur (const juce::String& texte)
{
    // Counted in bytes: the framework's count of characters skips a broken
    // last character.
    const auto* octets = texte.toRawUTF8();
    const auto taille = std::strlen (octets);

    // Invalid UTF-8 would let the framework's character walk step past the end
    // of the text.
    if (taille > (size_t) tailleXmlMaximale
        || ! juce::CharPointer_UTF8::isValidString (octets, (int) taille)
        || ! Lexeur (octets, octets + taille).accepter())
        return nullptr;

    juce::XmlDocument document (texte);
    return document.getDocumentElement();
}
