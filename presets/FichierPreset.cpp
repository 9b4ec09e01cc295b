#include "presets/FichierPreset.h"

#include "engine/XmlSur.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Opened without blocking, so that a pipe never holds the message thread;
    // the checks apply to what was opened, not to what the path named before.
    bool lireBorne (const juce::File& f, juce::MemoryBlock& contenu)
    {
        const int fd = ::open (f.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

        if (fd < 0)
            return false;

        struct stat s;
        bool ok = ::fstat (fd, &s) == 0 && S_ISREG (s.st_mode) && s.st_size <= tailleMaxPreset;

        if (ok)
        {
            contenu.setSize ((size_t) s.st_size);
            size_t lu = 0;

            // A file that grows past its size while it is read is refused.
            char reste;
            while (lu < contenu.getSize())
            {
                const auto n = ::read (fd, static_cast<char*> (contenu.getData()) + lu, contenu.getSize() - lu);
                if (n <= 0)
                    break;
                lu += (size_t) n;
            }

            ok = lu == contenu.getSize() && ::read (fd, &reste, 1) == 0;
        }

        ::close (fd);
        return ok;
    }
}

std::unique_ptr<juce::XmlElement> lirePreset (const juce::File& f)
{
    if (f.getFullPathName().isEmpty())
        return {};

    juce::MemoryBlock contenu;

    if (! lireBorne (f, contenu))
        return {};

    return lireXmlSur (juce::String::createStringFromData (contenu.getData(), (int) contenu.getSize()));
}

bool ecrirePreset (const juce::XmlElement& xml, const juce::File& f)
{
    if (f.getFullPathName().isEmpty())
        return false;

    const auto temporaire = f.getSiblingFile ("." + f.getFileName() + "."
                                              + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())
                                              + ".tmp");
    bool ok = false;

    {
        juce::FileOutputStream sortie (temporaire);

        if (sortie.openedOk())
        {
            xml.writeTo (sortie, {});
            sortie.flush();
            ok = sortie.getStatus().wasOk();
        }
    }

    // rename() replaces the target in one step; a folder in its place makes it fail.
    ok = ok && std::rename (temporaire.getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8()) == 0;

    if (! ok)
        temporaire.deleteFile();

    return ok;
}

juce::String nomLegal (const juce::String& tape)
{
    const auto nom = juce::File::createLegalFileName (tape);
    return nom.containsOnly (". ") ? juce::String() : nom;
}
