/*
 * Reads a file into memory through one descriptor, with the size limit checked before and during
 * the reading.
 */
#include "platform/LectureBornee.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plateforme
{
    bool lireFichierBorne (const juce::File& fichier, size_t tailleMax, juce::MemoryBlock& contenu)
    {
        // Emptied first, so a failure leaves no old contents behind.
        contenu.reset();

        if (fichier.getFullPathName().isEmpty())
            return false;

        // Non-blocking, so that opening a pipe never waits for a writer.
        const int fd = ::open (fichier.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

        if (fd < 0)
            return false;

        struct stat s;
        // fstat describes the file already opened, even if the path has since been given to
        // another.
        bool ok = ::fstat (fd, &s) == 0 && S_ISREG (s.st_mode) && (size_t) s.st_size <= tailleMax;

        if (ok)
        {
            // The spare byte reveals growth: with a limit of 100, a total of 101 means too large,
            // while a file of exactly 100 ends on a read of 0.
            juce::MemoryBlock lu (tailleMax + 1);
            size_t total = 0;

            while (total <= tailleMax)
            {
                const auto n = ::read (fd, static_cast<char*> (lu.getData()) + total, tailleMax + 1 - total);

                if (n < 0 && errno == EINTR)
                    continue;

                if (n < 0)
                    ok = false;

                if (n <= 0)
                    break;

                total += (size_t) n;
            }

            ok = ok && total <= tailleMax;

            if (ok)
                contenu.append (lu.getData(), total);
        }

        ::close (fd);
        return ok;
    }
}
