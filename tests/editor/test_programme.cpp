// The built standalone program under the display, as a musician starts it:
// a fresh HOME, its window captured to a PNG and probed, then a clean quit.
#include <gtest/gtest.h>

#include "commun/DossierTemporaire.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
    pid_t lancer (const std::vector<std::string>& arguments, const std::vector<std::string>& ajouts)
    {
        std::vector<std::string> env (ajouts);

        for (char** e = environ; *e != nullptr; ++e)
            if (std::strncmp (*e, "HOME=", 5) != 0)
                env.emplace_back (*e);

        std::vector<char*> argv, envp;
        for (auto& a : arguments)
            argv.push_back (const_cast<char*> (a.c_str()));
        for (auto& e : env)
            envp.push_back (const_cast<char*> (e.c_str()));
        argv.push_back (nullptr);
        envp.push_back (nullptr);

        pid_t pid = -1;
        return ::posix_spawnp (&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
    }

    // The exit status, or -1 when the process is still running after ms.
    int attendre (pid_t pid, int ms);

    // Killed and reaped when a test ends before the program quit.
    struct Enfant
    {
        ~Enfant()
        {
            if (pid > 0 && attendre (pid, 0) < 0)
            {
                ::kill (pid, SIGKILL);
                attendre (pid, 5000);
            }
        }

        pid_t pid = -1;
    };

    int attendre (pid_t pid, int ms)
    {
        for (const auto fin = juce::Time::getMillisecondCounter() + (juce::uint32) ms;;)
        {
            int statut = 0;

            if (::waitpid (pid, &statut, WNOHANG) == pid)
                return WIFEXITED (statut) ? WEXITSTATUS (statut) : 128 + WTERMSIG (statut);

            if (juce::Time::getMillisecondCounter() > fin)
                return -1;

            juce::Thread::sleep (50);
        }
    }

    juce::String executer (const juce::StringArray& commande)
    {
        juce::ChildProcess p;

        if (! p.start (commande, juce::ChildProcess::wantStdOut))
            return {};

        const auto sortie = p.readAllProcessOutput();
        return p.waitForProcessToFinish (60000) && p.getExitCode() == 0 ? sortie : juce::String();
    }

    // The program's top-level window, once it exists (import would wait for a
    // click on a window it cannot find).
    juce::Image capturer (const juce::File& png)
    {
        juce::String id;

        for (auto& ligne : juce::StringArray::fromLines (executer ({ "xwininfo", "-root", "-tree" })))
            if (ligne.contains ("\"Ovrant\": ("))
                id = ligne.trim().upToFirstOccurrenceOf (" ", false, false);

        if (! id.startsWith ("0x"))
            return {};

        png.deleteFile();
        executer ({ "import", "-window", id, png.getFullPathName() });
        return juce::ImageFileFormat::loadFrom (png);
    }

    // The window holds the editor under its title bar, inside a border.
    struct Capture
    {
        juce::Image image;
        juce::Point<int> origine;

        juce::Colour pixel (int x, int y) const { return image.getPixelAt (origine.x + x, origine.y + y); }

        bool gris (int x, int y) const
        {
            const auto c = pixel (x, y);
            const int hi = juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
            const int lo = juce::jmin (c.getRed(), c.getGreen(), c.getBlue());
            return hi - lo < 25 && hi > 25 && hi < 170;
        }

        // A pixel of the accent "Ice": much more green and blue than red.
        bool accent (juce::Rectangle<int> zone) const
        {
            for (int y = zone.getY(); y < zone.getBottom(); ++y)
                for (int x = zone.getX(); x < zone.getRight(); ++x)
                    if (const auto c = pixel (x, y); c.getGreen() > c.getRed() + 25 && c.getBlue() > c.getRed() + 25)
                        return true;

            return false;
        }

        bool clair (juce::Rectangle<int> zone) const
        {
            for (int y = zone.getY(); y < zone.getBottom(); ++y)
                for (int x = zone.getX(); x < zone.getRight(); ++x)
                    if (const auto c = pixel (x, y); juce::jmin (c.getRed(), c.getGreen(), c.getBlue()) > 150)
                        return true;

            return false;
        }
    };
}

TEST (Programme, OuvreLEditeurIntegreEtEcritSesReglages)
{
    DossierTemporaire maison;
    const auto png = maison / "fenetre.png";
    Enfant programme;
    const auto pid = programme.pid = lancer ({ OVRANT_STANDALONE },
                                             { "HOME=" + maison.dossier().getFullPathName().toStdString() });
    ASSERT_GT (pid, 0);

    // Captured once it has painted: the background is grey where it shows. A
    // sanitized build on a loaded machine may take long to start.
    Capture capture;

    for (const auto fin = juce::Time::getMillisecondCounter() + 120000; juce::Time::getMillisecondCounter() < fin;)
    {
        capture.image = capturer (png);

        if (capture.image.getWidth() >= 922 && capture.image.getHeight() >= 430)
        {
            const int bord = (capture.image.getWidth() - 922) / 2;
            capture.origine = { bord, capture.image.getHeight() - 430 - bord };

            if (capture.gris (540, 20) && capture.gris (640, 20))
                break;
        }

        juce::Thread::sleep (200);
    }

    ASSERT_TRUE (capture.image.isValid());
    EXPECT_EQ (capture.image.getWidth() - 922, 2 * capture.origine.x);
    EXPECT_TRUE (capture.gris (540, 20));
    EXPECT_TRUE (capture.gris (640, 20));
    EXPECT_TRUE (capture.gris (377, 200));

    // The frames of the KICK and LIMITER groups, lit in the accent.
    EXPECT_TRUE (capture.accent ({ 8, 150, 10, 1 }));
    EXPECT_TRUE (capture.accent ({ 906, 120, 10, 1 }));
    EXPECT_FALSE (capture.accent ({ 600, 14, 100, 1 }));

    // TRIGGER: its silver text in the middle, its glowing outline.
    EXPECT_TRUE (capture.clair ({ 790, 388, 75, 14 }));
    EXPECT_FALSE (capture.clair ({ 750, 376, 30, 10 }));
    EXPECT_TRUE (capture.accent ({ 742, 395, 6, 1 }));

    // A quit request closes the editor, which stores its scale.
    ASSERT_EQ (::kill (pid, SIGINT), 0);
    const int statut = attendre (pid, 60000);
    EXPECT_EQ (statut, 0);

    if (statut >= 0)
        programme.pid = -1;

    const auto reglages = juce::parseXML (maison / "Documents/Ovrant/settings.xml");
    ASSERT_NE (reglages, nullptr);
    EXPECT_EQ (reglages->getTagName(), "OvrantSettings");
    EXPECT_EQ (reglages->getStringAttribute ("tab"), "0");
    EXPECT_EQ (reglages->getStringAttribute ("scale"), "1.000");
    EXPECT_FALSE (reglages->hasAttribute ("hintMode"));
}
