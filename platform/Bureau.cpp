/*
 * Opens files and addresses with the desktop's default applications and moves files to the Trash,
 * both through GIO. ouvrir turns a file into a URI and passes it to ouvrirUri, where the scheme is
 * checked before the replaceable launcher or GIO gets it. Failures come back as false, and the
 * Trash can also give a reason in words. Each function frees the GIO objects and errors it
 * obtained.
 */
#include "platform/Bureau.h"

#include <gio/gio.h>

namespace plateforme
{
    namespace
    {
        bool lancerAvecGio (const juce::String& uri)
        {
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
        static std::function<bool (const juce::String&)> lanceur;
        return lanceur;
    }

    bool ouvrirUri (const juce::String& uri)
    {
        // Anything else (a bare path, another scheme) could name a program.
        if (! schemaAccepte (uri))
            return false;

        // A launcher that has been set replaces GIO entirely, and only receives URIs that passed
        // the check above.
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
        const juce::String texte (juce::CharPointer_UTF8 (uri != nullptr ? uri : ""));
        g_free (uri);
        g_object_unref (fichier);

        return texte.isNotEmpty() && ouvrirUri (texte);
    }

    namespace
    {
        // The desktop's error as the end of a sentence: our words for the
        // causes a user can act on, else GIO's own text.
        juce::String raisonGio (const GError* erreur)
        {
            if (erreur == nullptr)
                return "of an unknown error";

            // An error code has a meaning only within its domain; the same number elsewhere is
            // another error.
            if (erreur->domain == G_IO_ERROR)
            {
                switch (erreur->code)
                {
                    case G_IO_ERROR_NOT_SUPPORTED:     return "this disk has no Trash";
                    case G_IO_ERROR_NOT_FOUND:         return "it no longer exists";
                    case G_IO_ERROR_PERMISSION_DENIED: return "permission is denied";
                    case G_IO_ERROR_READ_ONLY:         return "the disk is read-only";
                    case G_IO_ERROR_NO_SPACE:          return "no space is left on the disk";
                    case G_IO_ERROR_BUSY:              return "it is in use";
                    default:                           break;
                }
            }

            auto texte = juce::String (juce::CharPointer_UTF8 (erreur->message != nullptr ? erreur->message : "")).trim();

            // The caller's sentence supplies its own ending, so every final full stop goes; a
            // message made only of them ends up empty and counts as unknown.
            while (texte.endsWithChar ('.'))
                texte = texte.dropLastCharacters (1);

            return texte.isEmpty() ? juce::String ("of an unknown error") : "the desktop reports: " + texte;
        }
    }

    bool mettreALaCorbeille (const juce::File& f, juce::String* raison)
    {
        if (f.getFullPathName().isEmpty())
        {
            if (raison != nullptr)
                *raison = "it no longer exists";

            return false;
        }

        // Creating the GFile does not touch the disk: a missing file is only reported by
        // g_file_trash.
        auto* fichier = g_file_new_for_path (f.getFullPathName().toRawUTF8());
        GError* erreur = nullptr;
        const bool fait = g_file_trash (fichier, nullptr, &erreur);

        // Must come before the error is freed, because raisonGio reads its message. On success the
        // caller's string is left as it was.
        if (! fait && raison != nullptr)
            *raison = raisonGio (erreur);

        if (erreur != nullptr)
            g_error_free (erreur);

        g_object_unref (fichier);
        return fait;
    }
}
