#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>

// File-system calls that the framework does not offer in the form we need.
namespace plateforme
{
    // Renames source to cible in one step; fails, touching nothing, when cible
    // already exists (also as a dangling link) or when the rename is not possible
    // (another file system, no permission).
    bool renommerSansEcraser (const juce::File& source, const juce::File& cible);

    // True when something is at the path, a dangling link included.
    bool existe (const juce::File& f);

    // True when both paths name the same entry (the same inode), links not
    // followed.
    bool memeEntree (const juce::File& a, const juce::File& b);

    // True for a regular file itself, not a link, folder, pipe, socket or device.
    bool estFichierOrdinaire (const juce::File& f);

    // True when the path leads, through any links, to a regular file: never a
    // folder, pipe, socket or device, which opening or reading could block.
    bool designeFichierOrdinaire (const juce::File& f);

    // The path with its links resolved as far as it exists; the part that does
    // not exist yet is appended as written.
    juce::File cheminReel (const juce::File& f);

    // True when the text is an absolute path on this system.
    bool estCheminAbsolu (const juce::String& chemin);

    // Puts the bytes in f's place in one step: written whole to a short hidden
    // temporary file beside it, synced, renamed over it, then the folder synced,
    // so that a crash leaves either the old file or the new one. Through a link
    // the file it leads to is replaced and the link stays; a replaced file keeps
    // its permissions. Fails, touching nothing, when f is anything but a regular
    // file or nothing (a folder, pipe, device, a link to one or to nothing),
    // when it is read-only, or when a step fails, the folder's sync included.
    // synchroniser stands for fsync (tests watch it). On failure *erreur, when
    // given, holds the errno of the step that failed (texteErreur names it).
    bool remplacerFichier (const juce::File& f, const void* donnees, size_t taille,
                           const std::function<int (int fd)>& synchroniser = {},
                           int* erreur = nullptr);

    // Where and why a file operation failed.
    struct EchecFichier
    {
        int erreur = 0;        // the errno (texteErreur names it)
        juce::File chemin;     // the path it failed on
    };

    // Copies a regular file to cible, which must not exist: every write and
    // the close checked, the copy synced, then read back and compared with the
    // source, size and bytes. The copy takes the source's permission bits. On
    // failure the partial copy is removed and echec says what failed.
    bool copierFichier (const juce::File& source, const juce::File& cible, EchecFichier& echec);

    // True when a and b are regular files with the same bytes, or links with
    // the same target text; read in blocks, never through a link.
    bool memeContenu (const juce::File& a, const juce::File& b);

    // Syncs a folder, so that the names made, renamed or removed in it last.
    bool synchroniserDossier (const juce::File& dossier, EchecFichier& echec);

    // Makes the folder and its missing parents, each synced into its parent.
    // crees gets the folders made, the outermost first.
    bool creerDossiers (const juce::File& dossier, juce::Array<juce::File>& crees, EchecFichier& echec);

    // The names in a folder, hidden ones included; false when it cannot be
    // read to its end.
    bool listerDossier (const juce::File& dossier, juce::StringArray& noms, EchecFichier& echec);

    // A short hidden name in dossier for a file on its way to its place,
    // ".<hex>.tmp" (any name the file system takes can then be saved), and
    // the test that a name is one of those.
    juce::File nomTemporaireDans (const juce::File& dossier);
    bool estNomTemporaire (const juce::String& nom);

    // A folder in which only the user running the process can write: the
    // ".cache" of the home folder that the system records for the user (made
    // when missing), else that home folder itself, so the same for every
    // process of the user whatever its environment; failing both, the same two
    // in the environment's home folder. An empty File when none is a folder of
    // the user's own that others cannot write.
    juce::File dossierPrive();

    // A lock shared by every process that names the same file: a record lock
    // on it, taken within attenteMs or not at all. Within the process it also
    // excludes the other threads, and the thread that holds it may take it
    // again. The file is made with mode 0600; a file that is not a regular
    // file of the user's own is never locked. sortir is called by the thread
    // whose entrer succeeded.
    class VerrouFichier
    {
    public:
        explicit VerrouFichier (const juce::File& fichier);
        ~VerrouFichier();

        bool entrer (int attenteMs);
        void sortir();

    private:
        juce::File fichier;
        // Held by the owning thread for as long as it holds the lock, once per
        // entry; the record lock is taken and released with the outermost one.
        std::recursive_timed_mutex interne;
        int fd = -1;
        int prises = 0;

        JUCE_DECLARE_NON_COPYABLE (VerrouFichier)
    };
}
