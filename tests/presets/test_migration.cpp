/*
 * Runs migrerAncienDossier on throwaway folders and compares their contents before and after, as
 * the path-to-text maps that contenu returns. The fixture holds the two folders and can fill the
 * old one; tests then look for the earlier entries in the old folder, the data folder or the bank
 * root named by the settings. A complete old folder must vanish, while a clash, a stray file or a
 * read-only target must leave it standing. Snapshots have to be taken after the setup and before
 * the call, because the move empties its source.
 */
#include <gtest/gtest.h>

#include "outils.h"
#include "presets/Dossiers.h"

namespace
{
    const juce::String reglagesAnciens = "<OvrantSettings theme=\"4\"/>";
    const juce::String layoutAncien = "{\"width\":10}";

    // Members are public because the case table's lambdas reach them through a Migration&, which
    // C++ refuses for protected members when the caller is a class derived from it, as a TEST_F
    // body is.
    class Migration : public ::testing::Test
    {
    public:
        // The settings written here name no bankFolder, so both banks are expected in the data
        // folder. Tests that need another root overwrite settings.xml after this call, not before.
        void remplirAncien()
        {
            ecrire (ancien.getChildFile ("settings.xml"), reglagesAnciens);
            ecrire (ancien.getChildFile ("layout.json"), layoutAncien);
            remplirBanque (ancien.getChildFile ("Presets"));
            ecrire (ancien.getChildFile ("EqPresets/Basic/Flat.xml"), "<EqPreset/>");
        }

        // Every entry of the older folder must still be somewhere.
        void rienNEstPerdu (const std::map<juce::String, juce::String>& avant, const juce::File& racine) const
        {
            // Paths are relative to the folder given, so an entry keeps its key when it moves.
            // When racine is the data folder itself, the third map merely repeats the second.
            const auto apresAncien = contenu (ancien), apresDonnees = contenu (donnees), apresRacine = contenu (racine);

            for (const auto& [chemin, texte] : avant)
            {
                // Path and text must both match. If the data folder already holds settings with
                // theme 9, that file does not stand in for the old one with theme 4, which must
                // then still be in the old folder.
                const auto trouve = [&] (const std::map<juce::String, juce::String>& m)
                {
                    const auto it = m.find (chemin);
                    return it != m.end() && it->second == texte;
                };

                EXPECT_TRUE (trouve (apresAncien) || trouve (apresDonnees) || trouve (apresRacine)) << chemin;
            }
        }

        // Must stay declared before the two paths: members are initialised in declaration order
        // and both are built from t.
        const DossierTemporaire t;
        const juce::File ancien = t / "config/Ovrant", donnees = t / "Documents/Ovrant";
    };
}

TEST_F (Migration, SansAncienDossierRienNEstCree)
{
    migrerAncienDossier (ancien, donnees);
    EXPECT_FALSE (donnees.exists());
}

TEST_F (Migration, UnAncienDossierCompletPasseEntierementEtDisparait)
{
    remplirAncien();
    const auto avant = contenu (ancien);

    migrerAncienDossier (ancien, donnees);

    EXPECT_FALSE (ancien.exists());
    // Equality works both ways: nothing was lost, and no temporary or extra file was left beside
    // the moved ones.
    EXPECT_EQ (contenu (donnees), avant);
}

TEST_F (Migration, LesBanquesVontALaRacineQueNommentLesReglagesDeplaces)
{
    remplirAncien();
    const auto racine = t / "Elsewhere";
    // The root has to exist before the move; the "racineAbsente" case below shows that a missing
    // one sends the banks to the data folder instead.
    racine.createDirectory();
    ecrire (ancien.getChildFile ("settings.xml"), "<OvrantSettings bankFolder=\"" + racine.getFullPathName() + "\"/>");
    const auto avant = contenu (ancien);

    migrerAncienDossier (ancien, donnees);

    EXPECT_FALSE (ancien.exists());
    EXPECT_TRUE (donnees.getChildFile ("settings.xml").existsAsFile());
    EXPECT_TRUE (racine.getChildFile ("Presets/Mine.xml").existsAsFile());
    EXPECT_TRUE (racine.getChildFile ("EqPresets/Basic/Flat.xml").existsAsFile());
    EXPECT_FALSE (donnees.getChildFile ("Presets").exists());
    rienNEstPerdu (avant, racine);
}

TEST_F (Migration, ContenusPartielsOuGenants)
{
    const auto racineExistante = t / "Roots/Existing";
    racineExistante.createDirectory();

    const struct Cas
    {
        const char* nom;
        // Runs once the old folder is empty and the data folder is gone, so a case writes just
        // what makes it different.
        std::function<void (Migration&)> preparer;
        bool ancienReste;
        juce::File racine;   // where the banks are expected (empty: the data folder)
    } cas[] = {
        { "vide", [] (Migration&) {}, false, {} },
        { "seulementLesReglages", [] (Migration& m) { ecrire (m.ancien.getChildFile ("settings.xml"), reglagesAnciens); }, false, {} },
        { "seulementLeLayout", [] (Migration& m) { ecrire (m.ancien.getChildFile ("layout.json"), layoutAncien); }, false, {} },
        { "seulementUneBanque", [] (Migration& m) { remplirBanque (m.ancien.getChildFile ("EqPresets")); }, false, {} },
        { "unFichierEnPlus", [] (Migration& m) { m.remplirAncien(); ecrire (m.ancien.getChildFile ("notes.txt"), "n"); }, true, {} },
        { "unFichierCache", [] (Migration& m) { m.remplirAncien(); ecrire (m.ancien.getChildFile (".hidden"), "h"); }, true, {} },
        { "reglagesDejaLa", [] (Migration& m)
          {
              m.remplirAncien();
              // The existing settings carry another theme, so neither file may replace the other
              // and the old folder has to stay.
              ecrire (m.donnees.getChildFile ("settings.xml"), "<OvrantSettings theme=\"9\"/>");
          }, true, {} },
        { "banqueDejaLa", [] (Migration& m)
          {
              m.remplirAncien();
              ecrire (m.donnees.getChildFile ("Presets/Theirs.xml"), "theirs");
          }, true, {} },
        { "reglagesEnDossier", [] (Migration& m) { ecrire (m.ancien.getChildFile ("settings.xml/x"), "x"); }, true, {} },
        { "racineRelative", [] (Migration& m)
          {
              m.remplirAncien();
              // The folder does exist under the temporary directory, yet a relative path is not
              // followed: the banks are expected in the data folder.
              ecrire (m.ancien.getChildFile ("settings.xml"), "<OvrantSettings bankFolder=\"Roots/Existing\"/>");
          }, false, {} },
        { "racineAbsente", [] (Migration& m)
          {
              m.remplirAncien();
              ecrire (m.ancien.getChildFile ("settings.xml"), "<OvrantSettings bankFolder=\"/no/such/folder\"/>");
          }, false, {} },
        { "racineExistante", [&] (Migration& m)
          {
              m.remplirAncien();
              ecrire (m.ancien.getChildFile ("settings.xml"),
                      "<OvrantSettings bankFolder=\"" + racineExistante.getFullPathName() + "\"/>");
          }, false, racineExistante },
        { "racineDansUneAncienneBanque", [] (Migration& m)
          {
              m.remplirAncien();
              // The named root lies inside the Presets bank that would have to move, so the bank
              // would end up within itself. The old folder is expected to remain.
              ecrire (m.ancien.getChildFile ("settings.xml"),
                      "<OvrantSettings bankFolder=\"" + m.ancien.getChildFile ("Presets/Live").getFullPathName() + "\"/>");
          }, true, {} },
        { "reglagesAbimes", [] (Migration& m)
          {
              m.remplirAncien();
              // Cut off inside the attribute, the file names no usable root. It must still travel
              // with its text unchanged, and the banks go to the data folder.
              ecrire (m.ancien.getChildFile ("settings.xml"), "<OvrantSettings bankFolder=");
          }, false, {} },
    };

    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        // All cases share one fixture, so every folder an earlier case may have filled is wiped
        // first. The old folder is recreated empty, which makes "vide" differ from the test where
        // it does not exist.
        ancien.deleteRecursively();
        donnees.deleteRecursively();
        racineExistante.deleteRecursively();
        racineExistante.createDirectory();
        ancien.createDirectory();
        c.preparer (*this);

        const auto racine = c.racine == juce::File() ? donnees : c.racine;
        const auto avantAncien = contenu (ancien), avantDonnees = contenu (donnees);

        migrerAncienDossier (ancien, donnees);

        EXPECT_EQ (ancien.exists(), c.ancienReste);
        EXPECT_TRUE (donnees.isDirectory());
        rienNEstPerdu (avantAncien, racine);

        // operator[] on the fresh map gives an empty string for a path that went missing, which
        // then differs from the text it had.
        for (const auto& [chemin, texte] : avantDonnees)
            EXPECT_EQ (contenu (donnees)[chemin], texte) << "the data folder keeps " << chemin;

        for (const auto* banque : { "Presets", "EqPresets" })
        {
            // The destination is checked just for a bank that the old folder had, that met no
            // namesake in the data folder, and whose move was complete. "seulementLesReglages" has
            // no bank, so neither name is checked there.
            if (avantAncien.count (banque) != 0 && avantDonnees.count (banque) == 0 && ! c.ancienReste)
            {
                EXPECT_TRUE (racine.getChildFile (banque).isDirectory()) << banque;
            }
        }

        // A second run finds nothing more to do and loses nothing either.
        const auto apres = std::make_pair (contenu (ancien), contenu (donnees));
        migrerAncienDossier (ancien, donnees);
        EXPECT_EQ (std::make_pair (contenu (ancien), contenu (donnees)), apres);
    }
}

TEST_F (Migration, UnDossierDeDonneesEnLectureSeuleNeFaitRienPerdre)
{
    remplirAncien();
    // The folder must exist before it can be made read-only; left absent, the move could simply
    // create a writable one.
    donnees.createDirectory();
    const auto avant = contenu (ancien);

    const LectureSeule lectureSeule (donnees);

    if (! lectureSeule.actif())
        GTEST_SKIP() << "this file system cannot make a folder read-only";

    migrerAncienDossier (ancien, donnees);

    // The whole map is compared, so even a partial move that lost nothing would fail here.
    EXPECT_EQ (contenu (ancien), avant);
    EXPECT_TRUE (contenu (donnees).empty());
}
