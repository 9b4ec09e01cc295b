/*
 * Wraps POSIX calls for renaming without overwriting, telling regular files from links, and
 * resolving paths that may not exist yet. The choice between lstat, which looks at a link itself,
 * and stat, which follows it, sets the functions apart.
 */
#include "platform/Fichiers.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
 #define RENAME_NOREPLACE (1 << 0)
#endif

namespace plateforme
{
    namespace
    {
        bool existeMemeCommeLien (const juce::File& f)
        {
            // A dangling link counts as present. Any lstat failure, not just a missing entry,
            // reads as absent.
            struct stat s;
            return ::lstat (f.getFullPathName().toRawUTF8(), &s) == 0;
        }
    }

    bool renommerSansEcraser (const juce::File& source, const juce::File& cible)
    {
        // Both pointers refer to the strings held by the File arguments, so they stay valid
        // throughout.
        const auto* de = source.getFullPathName().toRawUTF8();
        const auto* vers = cible.getFullPathName().toRawUTF8();

        if (::renameat2 (AT_FDCWD, de, AT_FDCWD, vers, RENAME_NOREPLACE) == 0)
            return true;

        // File systems without the no-replace flag: test, then rename.
        if (errno != EINVAL && errno != ENOSYS)
            return false;

        // A plain rename replaces an existing target, so the test has to come first.
        if (existeMemeCommeLien (cible))
            return false;

        return std::rename (de, vers) == 0;
    }

    bool estFichierOrdinaire (const juce::File& f)
    {
        struct stat s;
        // The mode is read after lstat succeeds, since s is otherwise unset.
        return ::lstat (f.getFullPathName().toRawUTF8(), &s) == 0 && S_ISREG (s.st_mode);
    }

    bool designeFichierOrdinaire (const juce::File& f)
    {
        struct stat s;
        return ::stat (f.getFullPathName().toRawUTF8(), &s) == 0 && S_ISREG (s.st_mode);
    }

    juce::File cheminReel (const juce::File& f)
    {
        juce::StringArray reste;
        auto base = f;

        // Climbs to the nearest existing ancestor, or to the root, which is its own parent. If /a
        // links to /b and /a/n/f has no n yet, reste holds n, f and the result is /b/n/f.
        while (! existeMemeCommeLien (base) && base.getParentDirectory() != base)
        {
            reste.insert (0, base.getFileName());
            base = base.getParentDirectory();
        }

        char* resolu = ::realpath (base.getFullPathName().toRawUTF8(), nullptr);

        // A dangling link stops the climb but cannot be resolved, so the path comes back
        // unchanged.
        if (resolu == nullptr)
            return f;

        auto resultat = juce::File (juce::CharPointer_UTF8 (resolu));
        std::free (resolu);

        for (const auto& nom : reste)
            resultat = resultat.getChildFile (nom);

        return resultat;
    }

    bool estCheminAbsolu (const juce::String& chemin)
    {
        return chemin.startsWithChar ('/');
    }

    juce::String identifiantUtilisateur()
    {
        return juce::String ((juce::int64) ::getuid());
    }
}
