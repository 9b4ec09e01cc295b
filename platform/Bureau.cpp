/*
 * Opens files and URIs with the desktop's default application and moves files to the trash, by way
 * of GIO. A File is turned into a URI by ouvrir, checked for its scheme by ouvrirUri, then handed
 * to the replaceable launcher if one is set, otherwise to GIO.
 */
#include "platform/Bureau.h"

#include <gio/gio.h>

namespace plateforme
{
    namespace
    {
        bool lancerAvecGio (const juce::String& uri)
        {
            // GIO requires the error pointer to start null; when it sets one, the caller owns it
            // and must free it.
            GError* erreur = nullptr;
            const bool lance = g_app_info_launch_default_for_uri (uri.toRawUTF8(), nullptr, &erreur);

            if (erreur != nullptr)
                g_error_free (erreur);

            return lance;
        }

        bool schemaAccepte (const juce::String& uri)
        {
            for (const auto* schema : { "file://", "http://", "https://" })
                if (uri.startsWithIgnoreCase (schema))
                    return true;

            return false;
        }
    }

    std::function<bool (const juce::String&)>& lanceurUri()
    {
        // One launcher for the whole process; callers replace it by assigning through the
        // reference.
        static std::function<bool (const juce::String&)> lanceur;
        return lanceur;
    }

    bool ouvrirUri (const juce::String& uri)
    {
        // Anything else (a bare path, another scheme) could name a program.
        if (! schemaAccepte (uri))
            return false;

        if (const auto& lanceur = lanceurUri())
            return lanceur (uri);

        return lancerAvecGio (uri);
    }

    bool ouvrir (const juce::File& f)
    {
        if (f.getFullPathName().isEmpty() || ! f.exists())
            return false;

        // GIO escapes the path into a URI; the URI names the file, never a command.
        auto* fichier = g_file_new_for_path (f.getFullPathName().toRawUTF8());
        auto* uri = g_file_get_uri (fichier);
        // The text is copied before g_free releases it; a null URI becomes an empty text and ends
        // as false below.
        const juce::String texte (juce::CharPointer_UTF8 (uri != nullptr ? uri : ""));
        g_free (uri);
        g_object_unref (fichier);

        return texte.isNotEmpty() && ouvrirUri (texte);
    }

    bool mettreALaCorbeille (const juce::File& f)
    {
        if (f.getFullPathName().isEmpty())
            return false;

        auto* fichier = g_file_new_for_path (f.getFullPathName().toRawUTF8());
        GError* erreur = nullptr;
        // Existence is not tested beforehand: g_file_trash fails on a missing file, and that
        // result is returned.
        const bool fait = g_file_trash (fichier, nullptr, &erreur);

        if (erreur != nullptr)
            g_error_free (erreur);

        g_object_unref (fichier);
        return fait;
    }
}
