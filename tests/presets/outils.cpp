/*
 * Supports the preset tests with a temporary HOME, a guard that makes a folder unwritable, text
 * reading and writing, a snapshot of a folder tree and a sample bank. The HOME object lives at
 * namespace scope, so it is built during static initialisation, before main. remplirBanque writes
 * its presets through ecrire, and contenu turns a tree into a map that can be compared before and
 * after an operation. A LectureSeule has to be destroyed before anything tries to delete what its
 * folder holds.
 */
#include "outils.h"

#include "platform/Fichiers.h"

#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Every test program of this folder runs with HOME in a fresh temporary
    // folder, set before anything asks the framework for the user's folders.
    struct MaisonTemporaire
    {
        MaisonTemporaire() : dossier (creerDossierTemporaire())
        {
            ::setenv ("HOME", dossier.getFullPathName().toRawUTF8(), 1);
        }

        ~MaisonTemporaire() { dossier.deleteRecursively(); }

        juce::File dossier;
    };

    MaisonTemporaire maison;

    bool drapeauImmuable (const juce::File& f, bool poser)
    {
        // A read descriptor is enough for both ioctls, and mode 0555 still grants it.
        const int fd = ::open (f.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);

        if (fd < 0)
            return false;

        int drapeaux = 0;
        bool ok = ::ioctl (fd, FS_IOC_GETFLAGS, &drapeaux) == 0;

        if (ok)
        {
            // One bit changes and the others are kept: 0x80000 becomes 0x80010 when set, and
            // 0x80000 again when cleared.
            drapeaux = poser ? (drapeaux | FS_IMMUTABLE_FL) : (drapeaux & ~FS_IMMUTABLE_FL);
            ok = ::ioctl (fd, FS_IOC_SETFLAGS, &drapeaux) == 0;
        }

        ::close (fd);
        return ok;
    }
}


LectureSeule::LectureSeule (const juce::File& d) : dossier (d)
{
    ::chmod (dossier.getFullPathName().toRawUTF8(), 0555);

    if (::geteuid() == 0)
        immuable = drapeauImmuable (dossier, true);

    // A real attempt decides, so a file system that refuses the flag gives actif() false for root.
    const auto sonde = dossier.getChildFile ("sonde");
    bloque = ! sonde.create().wasOk();
    sonde.deleteFile();
}

LectureSeule::~LectureSeule()
{
    // The flag goes first, because an immutable folder refuses chmod even from root.
    if (immuable)
        drapeauImmuable (dossier, false);

    ::chmod (dossier.getFullPathName().toRawUTF8(), 0755);
}

void ecrire (const juce::File& f, const juce::String& texte)
{
    f.getParentDirectory().createDirectory();
    // A null line ending leaves newlines as they are in texte.
    f.replaceWithText (texte, false, false, nullptr);
}

juce::String lire (const juce::File& f)
{
    return f.loadFileAsString();
}

std::map<juce::String, juce::String> contenu (const juce::File& dossier)
{
    std::map<juce::String, juce::String> entrees;

    for (const auto& f : dossier.findChildFiles (juce::File::findFilesAndDirectories, true, "*",
                                                 juce::File::FollowSymlinks::no))
    {
        const auto relatif = f.getRelativePathFrom (dossier);

        // Links are tested first, since isDirectory() follows them and would record a linked
        // folder as "<dir>".
        if (f.isSymbolicLink())
            entrees[relatif] = "-> " + f.getNativeLinkedTarget();
        else if (f.isDirectory())
            entrees[relatif] = "<dir>";
        else if (plateforme::estFichierOrdinaire (f))
            entrees[relatif] = f.loadFileAsString();
        else
            entrees[relatif] = "<special>";
    }

    return entrees;
}

void remplirBanque (const juce::File& banque)
{
    ecrire (banque.getChildFile ("Factory/Deep.xml"), "<Ovrant presetName=\"Deep\"/>");
    ecrire (banque.getChildFile ("Mine.xml"), "<Ovrant presetName=\"Mine\"/>");
    ecrire (banque.getChildFile ("Live/Club/Long tail.xml"), "<Ovrant presetName=\"Long tail\"/>");
    ecrire (banque.getChildFile (".cache"), "hidden");
    banque.getChildFile ("Empty").createDirectory();
    // The target is relative, so a copied or moved bank keeps a working link.
    juce::File::createSymbolicLink (banque.getChildFile ("Alias.xml"), "Mine.xml", false);
}
