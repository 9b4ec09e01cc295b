#pragma once

// Paths with audio extensions that lead to no regular file: a pipe, a folder,
// a bound socket, links to devices, to the folder, to the pipe and to nothing.
// Opening or reading any of them could block or never end. Made in the given
// folder; the socket closes with the object.
#include <juce_core/juce_core.h>

#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

class CheminsSpeciaux
{
public:
    explicit CheminsSpeciaux (const juce::File& dossier)
    {
        const auto fifo = dossier.getChildFile ("kick.wav");
        const auto sousDossier = dossier.getChildFile ("dir.flac");
        const auto socket = dossier.getChildFile ("sock.wav");
        crees = ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600) == 0 && sousDossier.createDirectory().wasOk()
             && lier (socket);
        chemins = { fifo, sousDossier, socket };

        const std::pair<const char*, juce::String> liens[] = {
            { "zero.flac", "/dev/zero" },
            { "urandom.mp3", "/dev/urandom" },
            { "lien.ogg", sousDossier.getFullPathName() },
            { "vers-fifo.wav", fifo.getFullPathName() },
            { "casse.wav", dossier.getChildFile ("absent").getFullPathName() },
        };
        for (const auto& [nom, cible] : liens)
        {
            const auto lien = dossier.getChildFile (nom);
            crees = crees && ::symlink (cible.toRawUTF8(), lien.getFullPathName().toRawUTF8()) == 0;
            chemins.add (lien);
        }
    }

    ~CheminsSpeciaux()
    {
        if (prise >= 0)
            ::close (prise);
    }

    CheminsSpeciaux (const CheminsSpeciaux&) = delete;
    CheminsSpeciaux& operator= (const CheminsSpeciaux&) = delete;

    bool tousCrees() const noexcept { return crees; }
    const juce::Array<juce::File>& liste() const noexcept { return chemins; }

private:
    bool lier (const juce::File& f)
    {
        prise = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un adresse {};
        adresse.sun_family = AF_UNIX;
        std::snprintf (adresse.sun_path, sizeof (adresse.sun_path), "%s", f.getFullPathName().toRawUTF8());
        return prise >= 0 && ::bind (prise, reinterpret_cast<sockaddr*> (&adresse), sizeof (adresse)) == 0;
    }

    int prise = -1;
    bool crees = false;
    juce::Array<juce::File> chemins;
};
