// The two banks: their factory files, capture, apply and reset.
#include <gtest/gtest.h>

#include "commun/OutilsMoteur.h"
#include "presets/Banque.h"
#include "presets/Dossiers.h"
#include "presets/FichierPreset.h"
#include "presets/PresetsUsine.h"

using namespace outils;

namespace
{
    // Names come back in document order, so comparing them with an array checks the order of the
    // attributes as well as their presence.
    juce::StringArray nomsAttributs (const juce::XmlElement& x)
    {
        juce::StringArray noms;
        for (int i = 0; i < x.getNumAttributes(); ++i)
            noms.add (x.getAttributeName (i));
        return noms;
    }

    // Lists folders as well as files, one level deep, so a stray entry of either kind makes the
    // comparison with attendus() fail. The sort makes the result independent of the order in which
    // the file system lists entries.
    juce::StringArray fichiers (const juce::File& dossier)
    {
        juce::StringArray noms;
        for (const auto& f : dossier.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            noms.add (f.getFileName());
        noms.sort (false);
        return noms;
    }

    // Must sort the same way as fichiers(), case-sensitive, because the two arrays are compared
    // element by element.
    juce::StringArray attendus (const juce::StringArray& noms)
    {
        juce::StringArray resultat;
        for (const auto& n : noms)
            resultat.add (n + ".xml");
        resultat.sort (false);
        return resultat;
    }

    // A preset's table holds only the settings it changes: the search starts from the parameter's
    // default, and an entry with the same id replaces it.
    float valeurUsine (const PresetSonUsine& preset, juce::RangedAudioParameter& p)
    {
        auto v = valeurParDefaut (p);
        for (const auto& r : preset.reglages)
            if (r.id == p.paramID)
                v = r.valeur;
        return v;
    }

    // The id must name an existing parameter; the check is there to print the one that does not.
    juce::RangedAudioParameter& parametre (OvrantAudioProcessor& p, const juce::String& id)
    {
        auto* r = p.parametres.getParameter (id);
        EXPECT_NE (r, nullptr) << id;
        return *r;
    }

    // Each test gets its own processor and temporary folder, so the parameters start at their
    // fresh state. usine is built from temp and has to stay declared after it.
    struct Banques : ::testing::Test
    {
        OvrantAudioProcessor p;
        DossierTemporaire temp;
        juce::File usine = temp / "Usine";

        Banques() { usine.createDirectory(); }
    };
}

// An empty id list goes with the sound bank, whose presets hold the full state; the EQ bank names
// the parameters it owns and has no sample counter.
TEST_F (Banques, DossiersEtProprietes)
{
    const auto son = banqueSon (p);
    EXPECT_EQ (son.dossier, dossierBanques().getChildFile ("Presets"));
    EXPECT_EQ (son.sousDossierUsine, "Factory");
    EXPECT_EQ (son.proprieteNom.toString(), "presetName");
    EXPECT_EQ (son.proprieteFichier.toString(), "presetFile");
    EXPECT_TRUE (son.ids.isEmpty());
    ASSERT_TRUE (son.compteurEchantillon && son.compteurEtat);

    const auto eq = banqueEq (p);
    EXPECT_EQ (eq.dossier, dossierBanques().getChildFile ("EqPresets"));
    EXPECT_EQ (eq.sousDossierUsine, "Basic");
    EXPECT_EQ (eq.proprieteNom.toString(), "eqPresetName");
    EXPECT_EQ (eq.proprieteFichier.toString(), "eqPresetFile");
    EXPECT_EQ (eq.ids, idsEq());
    EXPECT_FALSE (eq.compteurEchantillon);
    ASSERT_TRUE (eq.compteurEtat);

    // One global switch plus five parameters for each of eight bands: 1 + 8 * 5 = 41. Band b
    // starts at index 1 + (b - 1) * 5, so eq1Q is at 5 and eq8Q at 1 + 35 + 4 = 40. eqPos is left
    // out on purpose of the list, which is why EQ presets leave it alone in the tests below.
    ASSERT_EQ (idsEq().size(), 41);
    EXPECT_EQ (idsEq()[0], "eqOn");
    EXPECT_EQ (idsEq()[1], "eq1On");
    EXPECT_EQ (idsEq()[5], "eq1Q");
    EXPECT_EQ (idsEq()[40], "eq8Q");
    EXPECT_FALSE (idsEq().contains ("eqPos"));
}

// Compares each sound file with the preset table: the same root, attributes in a fixed order, and
// one PARAM for each parameter, including those the preset does not change.
TEST_F (Banques, FichiersSonUsine)
{
    banqueSon (p).ecrireUsine (usine);

    juce::StringArray noms;
    for (const auto& preset : presetsSonUsine())
        noms.add (preset.nom);
    // The literal list pins the order of the table itself; the folder check that follows sorts
    // both sides and could not see a change of order.
    EXPECT_EQ (noms, juce::StringArray ({ "909 Classic", "Rumble Techno", "Hard Punch", "Long Sub", "Industrial", "909 + Sub" }));
    EXPECT_EQ (fichiers (usine), attendus (noms));

    for (const auto& preset : presetsSonUsine())
    {
        SCOPED_TRACE (preset.nom);
        const auto x = lirePreset (usine.getChildFile (preset.nom + ".xml"));
        ASSERT_NE (x, nullptr);
        EXPECT_EQ (x->getTagName(), "Ovrant");
        EXPECT_EQ (nomsAttributs (*x), juce::StringArray ({ "sample", "presetName", "version" }));
        EXPECT_EQ (x->getStringAttribute ("sample"), "");
        EXPECT_EQ (x->getStringAttribute ("presetName"), preset.nom);
        EXPECT_EQ (x->getStringAttribute ("version"), "2");

        // Every parameter, in the order of a fresh state, with its value text.
        const auto frais = p.parametres.copyState();
        // Both counts are asserted before the loop because it uses one index for the fresh state
        // and for the file's children.
        ASSERT_EQ (frais.getNumChildren(), p.getParameters().size());
        ASSERT_EQ (x->getNumChildElements(), frais.getNumChildren());
        for (int i = 0; i < frais.getNumChildren(); ++i)
        {
            const auto id = frais.getChild (i).getProperty ("id").toString();
            const auto* enfant = x->getChildElement (i);
            EXPECT_EQ (enfant->getTagName(), "PARAM");
            EXPECT_EQ (enfant->getStringAttribute ("id"), id);
            EXPECT_EQ (enfant->getStringAttribute ("value"), texteDouble (valeurUsine (preset, parametre (p, id)))) << id;
        }
    }
}

// Expected texts are literals here. FichiersSonUsine builds its own with texteDouble(), so it
// would not notice a change in that function's format.
TEST_F (Banques, TextesDesValeursSon)
{
    banqueSon (p).ecrireUsine (usine);

    // Gives "?" when no child has the id, so a missing parameter shows up as a plain text
    // mismatch.
    const auto valeur = [this] (const char* preset, const char* id) {
        const auto x = lirePreset (usine.getChildFile (juce::String (preset) + ".xml"));
        EXPECT_NE (x, nullptr);
        for (auto* e : x->getChildIterator())
            if (e->getStringAttribute ("id") == id)
                return e->getStringAttribute ("value");
        return juce::String ("?");
    };

    // The values are floats widened to double before printing: the float nearest to 0.9 prints as
    // 0.8999999761581421. Whole values keep one decimal, as in "3.0".
    EXPECT_EQ (valeur ("Rumble Techno", "rumDuck"), "0.8999999761581421");
    EXPECT_EQ (valeur ("Hard Punch", "distDyn"), "0.6000000238418579");
    EXPECT_EQ (valeur ("909 Classic", "distDrive"), "3.0");
    EXPECT_EQ (valeur ("Hard Punch", "distType"), "3.0");
    EXPECT_EQ (valeur ("Industrial", "distType"), "4.0");
    EXPECT_EQ (valeur ("Industrial", "distPos"), "2.0");

    // The file is the default text format: declaration, CR LF.
    const auto texte = usine.getChildFile ("909 Classic.xml").loadFileAsString();
    EXPECT_TRUE (texte.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
}

// An EQ file has no children: its values are attributes of the root, in the order of idsEq(), with
// the preset's name last.
TEST_F (Banques, FichiersEqUsine)
{
    banqueEq (p).ecrireUsine (usine);

    juce::StringArray noms;
    for (const auto& preset : presetsEqUsine())
        noms.add (preset.nom);
    EXPECT_EQ (noms.size(), 12);
    EXPECT_EQ (fichiers (usine), attendus (noms));

    auto ordre = idsEq();
    ordre.add ("eqPresetName");

    for (const auto& preset : presetsEqUsine())
    {
        SCOPED_TRACE (preset.nom);
        const auto x = lirePreset (usine.getChildFile (preset.nom + ".xml"));
        ASSERT_NE (x, nullptr);
        EXPECT_EQ (x->getTagName(), "EqPreset");
        EXPECT_EQ (x->getNumChildElements(), 0);
        EXPECT_EQ (nomsAttributs (*x), ordre);
        EXPECT_EQ (x->getStringAttribute ("eqPresetName"), preset.nom);

        // Expected texts: defaults through the parameters, bands off, then the table.
        std::map<juce::String, juce::String> textes;
        // Three layers, each written over the one before: the defaults, then every band switched
        // off whatever its default, then the bands in the preset's table. Changing their order
        // would change the expected result.
        for (const auto& id : idsEq())
            textes[id] = texteDouble (valeurParDefaut (parametre (p, id)));
        for (int b = 1; b <= 8; ++b)
            textes["eq" + juce::String (b) + "On"] = "0.0";
        for (const auto& bande : preset.bandes)
        {
            // The table counts bands from 0 and the ids from 1: bande 4 gives "eq5".
            const auto n = "eq" + juce::String (bande.bande + 1);
            textes[n + "On"] = "1.0";
            // The type is an integer in the table and is written without a decimal, such as "2",
            // while a band left at its default goes through texteDouble() and reads "0.0". Both
            // forms occur in the files.
            textes[n + "Type"] = juce::String (bande.type);
            textes[n + "Freq"] = texteDouble (bande.frequence);
            textes[n + "Gain"] = texteDouble (bande.gain);
            textes[n + "Q"] = texteDouble (bande.q);
        }
        for (const auto& [id, texte] : textes)
            EXPECT_EQ (x->getStringAttribute (id), texte) << id;
    }
}

// Literal texts again, independent of texteDouble(). Air shows a band from the table, with type
// "2"; Flat shows untouched bands, with type "0.0".
TEST_F (Banques, TextesDesValeursEq)
{
    banqueEq (p).ecrireUsine (usine);

    const auto air = lirePreset (usine.getChildFile ("Air.xml"));
    ASSERT_NE (air, nullptr);
    EXPECT_EQ (air->getStringAttribute ("eq5On"), "1.0");
    EXPECT_EQ (air->getStringAttribute ("eq5Type"), "2");
    EXPECT_EQ (air->getStringAttribute ("eq5Freq"), "8000.0");
    EXPECT_EQ (air->getStringAttribute ("eq5Gain"), "4.0");
    EXPECT_EQ (air->getStringAttribute ("eq5Q"), "0.7070000171661377");
    // Only band 5 is on in Air; the other seven must be written as off, not left out.
    for (int b : { 1, 2, 3, 4, 6, 7, 8 })
        EXPECT_EQ (air->getStringAttribute ("eq" + juce::String (b) + "On"), "0.0");

    const auto plat = lirePreset (usine.getChildFile ("Flat.xml"));
    ASSERT_NE (plat, nullptr);
    EXPECT_EQ (plat->getStringAttribute ("eqOn"), "1.0");
    for (int b = 1; b <= 8; ++b)
    {
        const auto n = "eq" + juce::String (b);
        EXPECT_EQ (plat->getStringAttribute (n + "Type"), "0.0");
        EXPECT_EQ (plat->getStringAttribute (n + "Gain"), "0.0");
    }

    EXPECT_EQ (lirePreset (usine.getChildFile ("Mid Scoop.xml"))->getStringAttribute ("eq3Q"), "0.800000011920929");
    EXPECT_EQ (lirePreset (usine.getChildFile ("Mud Cut.xml"))->getStringAttribute ("eq2Q"), "1.200000047683716");
}

// Calls ecrireUsine() twice on the same folder with three changes in between: an edited file must
// keep its text, a deleted one must come back, and a folder that has a preset's name must stay a
// folder.
TEST_F (Banques, UnFichierExistantNEstJamaisRemplace)
{
    for (auto banque : { banqueSon (p), banqueEq (p) })
    {
        // The factory subfolder names differ, "Factory" and "Basic", which keeps the two banks'
        // files apart in the same temporary folder.
        const auto dossier = temp / banque.sousDossierUsine;
        dossier.createDirectory();
        banque.ecrireUsine (dossier);

        const auto change = dossier.getChildFile (banque.sousDossierUsine == "Factory" ? "Long Sub.xml" : "Air.xml");
        const auto efface = dossier.getChildFile (banque.sousDossierUsine == "Factory" ? "Industrial.xml" : "Flat.xml");
        ASSERT_TRUE (change.replaceWithText ("mine"));
        ASSERT_TRUE (efface.deleteFile());

        // A folder where a file should be: skipped without harm.
        const auto bloque = dossier.getChildFile (banque.sousDossierUsine == "Factory" ? "909 Classic.xml" : "Presence.xml");
        ASSERT_TRUE (bloque.deleteFile());
        ASSERT_TRUE (bloque.createDirectory());

        banque.ecrireUsine (dossier);
        EXPECT_EQ (change.loadFileAsString(), "mine");
        EXPECT_TRUE (efface.existsAsFile());
        EXPECT_TRUE (bloque.isDirectory());

        // Nothing but presets is left behind.
        for (const auto& f : dossier.findChildFiles (juce::File::findFiles, false, "*"))
            EXPECT_TRUE (f.hasFileExtension ("xml")) << f.getFileName();
    }
}

// Factory files must depend on the parameters' defaults and the preset table alone, so the live
// state is first filled with things that must not leak into them: bar properties, an unknown
// property and three extra children.
TEST_F (Banques, UsineEcriteDeLEtatFraisSeulement)
{
    auto& etat = p.parametres.state;
    etat.setProperty ("presetName", "Mine", nullptr);
    etat.setProperty ("presetFile", "/x/Mine.xml", nullptr);
    etat.setProperty ("presetNameRef", "8.AAAAAAAAAAA", nullptr);
    etat.setProperty ("presetNameEdited", true, nullptr);
    etat.setProperty ("eqPresetName", "Air", nullptr);
    etat.setProperty ("eqPresetFile", "/x/Air.xml", nullptr);
    etat.setProperty ("eqPresetNameRef", "4.AAAAAA", nullptr);
    etat.setProperty ("eqPresetNameEdited", true, nullptr);
    etat.setProperty ("foreign", "x", nullptr);

    // What a loaded file may have left in the tree: a child of its own and a
    // second copy of a parameter.
    juce::ValueTree etranger ("Other");
    // This child has a real parameter's id under another tag, so a search by id alone would find
    // it too.
    etranger.setProperty ("id", "kickDecay", nullptr);
    etat.appendChild (etranger, nullptr);
    juce::ValueTree double_ ("PARAM");
    double_.setProperty ("id", "kickDecay", nullptr);
    // If this second copy were used, the file would hold 99 for kickDecay; the 280.0 checked below
    // shows that it was not.
    double_.setProperty ("value", 99.0, nullptr);
    etat.appendChild (double_, nullptr);
    juce::ValueTree inconnu ("PARAM");
    inconnu.setProperty ("id", "noSuchParam", nullptr);
    etat.appendChild (inconnu, nullptr);

    banqueSon (p).ecrireUsine (usine);
    const auto x = lirePreset (usine.getChildFile ("Hard Punch.xml"));
    ASSERT_NE (x, nullptr);
    EXPECT_EQ (nomsAttributs (*x), juce::StringArray ({ "sample", "presetName", "version" }));
    EXPECT_EQ (x->getStringAttribute ("presetName"), "Hard Punch");
    ASSERT_EQ (x->getNumChildElements(), p.getParameters().size());

    juce::StringArray ids;
    for (const auto* enfant : x->getChildIterator())
    {
        EXPECT_EQ (enfant->getTagName(), "PARAM");
        ids.add (enfant->getStringAttribute ("id"));
    }
    // With the count already equal to the number of parameters, an unchanged size after removing
    // duplicates proves that each id occurs once.
    ids.removeDuplicates (false);
    EXPECT_EQ (ids.size(), p.getParameters().size());
    EXPECT_EQ (x->getChildByAttribute ("id", "kickDecay")->getStringAttribute ("value"), "280.0");

    // The live state keeps its own properties.
    EXPECT_EQ (etat.getProperty ("presetName").toString(), "Mine");
    EXPECT_EQ (etat.getProperty ("presetFile").toString(), "/x/Mine.xml");
    EXPECT_EQ (etat.getProperty ("eqPresetNameRef").toString(), "4.AAAAAA");
}

//==============================================================================
TEST_F (Banques, AppliquerUnPresetSon)
{
    // Applying a sound preset changes generationEtat, sets the parameters and takes presetName
    // from the file. The file's empty sample attribute must not remain as a property of the state.
    banqueSon (p).ecrireUsine (usine);
    const auto son = banqueSon (p);

    const auto avant = p.generationEtat.load();
    EXPECT_TRUE (son.appliquer (*lirePreset (usine.getChildFile ("Industrial.xml"))));
    EXPECT_NE (p.generationEtat.load(), avant);
    EXPECT_EQ (lire (p, "distType"), 4.0f);
    EXPECT_EQ (lire (p, "distPos"), 2.0f);
    EXPECT_EQ (lire (p, "clicType"), 1.0f);
    EXPECT_EQ (p.parametres.state.getProperty ("presetName").toString(), "Industrial");
    EXPECT_FALSE (p.parametres.state.hasProperty ("sample"));
}

// A refusal must leave no trace: the state's text and generationEtat are taken before the attempts
// and compared after them. kickDecay is moved off its default first, so that a reset would show in
// the text.
TEST_F (Banques, LaBanqueSonRefuseUnRacineEtrangere)
{
    banqueEq (p).ecrireUsine (usine);
    const auto son = banqueSon (p);
    regler (p, "kickDecay", 999.0f);
    const auto etat = p.parametres.copyState().toXmlString();
    const auto generation = p.generationEtat.load();

    // The last root begins with the right tag, which checks that a matching prefix is not enough.
    for (const auto* texte : { "<EqPreset eq1Gain=\"6\"/>", "<Autre/>", "<OvrantX/>" })
    {
        const auto x = juce::parseXML (texte);
        EXPECT_FALSE (son.appliquer (*x)) << texte;
    }
    EXPECT_FALSE (son.appliquer (*lirePreset (usine.getChildFile ("Air.xml"))));
    EXPECT_EQ (p.parametres.copyState().toXmlString(), etat);
    EXPECT_EQ (p.generationEtat.load(), generation);
}

// The return value alone would not show that anything was loaded, so the new generation and the
// changed kickDecay are checked too. The state keeps its own type name, not the file's capitals.
TEST_F (Banques, UnTagEnAutreCasseEstVraimentApplique)
{
    const auto son = banqueSon (p);
    auto x = p.etatComplet().createXml();
    x->setTagName ("OVRANT");
    for (auto* e : x->getChildIterator())
        if (e->getStringAttribute ("id") == "kickDecay")
            e->setAttribute ("value", 1234.0);

    const auto avant = p.generationEtat.load();
    EXPECT_TRUE (son.appliquer (*x));
    EXPECT_NE (p.generationEtat.load(), avant);
    EXPECT_NEAR (lire (p, "kickDecay"), 1234.0f, 0.5f);
    EXPECT_EQ (p.parametres.state.getType().toString(), "Ovrant");
}

// Without a version attribute, distType is read in an older numbering, where 1 becomes 3. Files
// with version 2 are taken as they stand: Industrial's 4 stays 4 in AppliquerUnPresetSon.
// Parameters absent from the file go to their defaults.
TEST_F (Banques, UnPresetSansVersionConvertitLeTypeDeDistorsion)
{
    const auto son = banqueSon (p);
    const auto x = juce::parseXML ("<Ovrant><PARAM id=\"distType\" value=\"1\"/></Ovrant>");
    EXPECT_TRUE (son.appliquer (*x));
    EXPECT_EQ (lire (p, "distType"), 3.0f);
    EXPECT_EQ (lire (p, "kickDecay"), valeurParDefaut (parametre (p, "kickDecay")));
}

// initialiser() resets all parameters, the EQ's included, and drops the sample, but keeps the
// properties that the bars store in the state. Unlike appliquer(), it leaves generationEtat as it
// was.
TEST_F (Banques, InitDuSonGardeLesProprietesDesBarres)
{
    const DossierTemporaire dossier;
    const auto wav = dossier / "coup.wav";
    ASSERT_TRUE (ecrireWav (wav, 48000.0, { sinus (4800, 100.0, 0.5, 48000.0) }));
    ASSERT_TRUE (p.chargerEchantillon (wav));

    regler (p, "kickDecay", 999.0f);
    regler (p, "eq3Gain", 5.0f);
    p.parametres.state.setProperty ("presetName", "Mine", nullptr);
    p.parametres.state.setProperty ("eqPresetNameRef", "4.AAAAAA", nullptr);
    const auto generation = p.generationEtat.load();

    banqueSon (p).initialiser();
    for (auto* r : p.getParameters())
        EXPECT_NEAR (r->getValue(), r->getDefaultValue(), 1e-6f) << r->getName (100);
    EXPECT_EQ (p.nomEchantillon(), "");
    EXPECT_EQ (p.parametres.state.getProperty ("presetName").toString(), "Mine");
    EXPECT_EQ (p.parametres.state.getProperty ("eqPresetNameRef").toString(), "4.AAAAAA");
    EXPECT_EQ (p.generationEtat.load(), generation);
}

// The sample attribute is present even with no sample loaded.
TEST_F (Banques, CaptureDuSon)
{
    regler (p, "kickDecay", 999.0f);
    const auto x = banqueSon (p).capturer();
    ASSERT_NE (x, nullptr);
    EXPECT_EQ (x->getTagName(), "Ovrant");
    EXPECT_EQ (x->getStringAttribute ("version"), "2");
    EXPECT_TRUE (x->hasAttribute ("sample"));
    EXPECT_EQ (x->getNumChildElements(), p.getParameters().size());
}

//==============================================================================
TEST_F (Banques, CaptureEtApplicationEq)
{
    regler (p, "eq2Freq", 321.0f);
    regler (p, "eq7Type", 4.0f);
    regler (p, "eqPos", 2.0f);
    const auto eq = banqueEq (p);
    const auto x = eq.capturer();
    ASSERT_NE (x, nullptr);
    EXPECT_EQ (x->getTagName(), "EqPreset");
    EXPECT_EQ (nomsAttributs (*x), idsEq());
    EXPECT_EQ (x->getStringAttribute ("eq7Type"), "4.0");
    EXPECT_EQ (x->getStringAttribute ("eq2Freq"), texteDouble (lire (p, "eq2Freq")));

    // The reset between capture and application ensures that the values read at the end come from
    // the captured element and not from the earlier settings.
    eq.initialiser();
    for (const auto& id : idsEq())
        EXPECT_EQ (lire (p, id.toRawUTF8()), valeurParDefaut (parametre (p, id))) << id;
    // eqPos is not in idsEq(), so neither the capture nor the reset touches it.
    EXPECT_EQ (lire (p, "eqPos"), 2.0f);

    EXPECT_TRUE (eq.appliquer (*x));
    EXPECT_EQ (lire (p, "eq7Type"), 4.0f);
    EXPECT_NEAR (lire (p, "eq2Freq"), 321.0f, 0.01f);
}

// Everything outside the EQ's own ids has to survive: eqPos, a sound parameter, the sound bar's
// name and generationEtat, which only the sound bank's application changes in these tests.
TEST_F (Banques, TiltDarkNeToucheQueLEgaliseur)
{
    banqueEq (p).ecrireUsine (usine);
    regler (p, "eqPos", 3.0f);
    regler (p, "kickDecay", 999.0f);
    p.parametres.state.setProperty ("presetName", "Mine", nullptr);
    const auto generation = p.generationEtat.load();
    // Read back from the parameter, so that the exact comparison below uses the value it really
    // holds.
    const auto decay = lire (p, "kickDecay");

    EXPECT_TRUE (banqueEq (p).appliquer (*lirePreset (usine.getChildFile ("Tilt Dark.xml"))));
    // Bands 2 and 4 are the only ones in this preset; the other six must be switched off.
    for (int b = 1; b <= 8; ++b)
        EXPECT_EQ (lire (p, ("eq" + juce::String (b) + "On").toRawUTF8()), (b == 2 || b == 4) ? 1.0f : 0.0f) << b;
    EXPECT_EQ (lire (p, "eq2Type"), 1.0f);
    EXPECT_NEAR (lire (p, "eq2Freq"), 250.0f, 0.01f);
    EXPECT_EQ (lire (p, "eq2Gain"), 3.0f);
    EXPECT_EQ (lire (p, "eq4Type"), 2.0f);
    EXPECT_EQ (lire (p, "eq4Gain"), -3.0f);
    EXPECT_EQ (lire (p, "eqPos"), 3.0f);
    EXPECT_EQ (lire (p, "kickDecay"), decay);
    EXPECT_EQ (p.parametres.state.getProperty ("presetName").toString(), "Mine");
    EXPECT_EQ (p.generationEtat.load(), generation);
}

TEST_F (Banques, AttributsEqAbsentsHorsPlageOuNonFinis)
{
    struct Cas
    {
        const char* attribut;
        const char* texte;
        const char* id;
        float attendu;
    };
    // Finite values are clamped to the range: 50000 gives 20000 and type 7 gives 5. Types are also
    // rounded, 2.4 to 2, and a switch at 0.6 becomes 1. 1e300 is still finite as a double and
    // gives the end of the range, whereas 1e999 overflows and, like nan and inf, gives the
    // default.
    const Cas cas[] = {
        { "eq1Gain", "6", "eq1Gain", 6.0f },
        { "eq1Freq", "50000", "eq1Freq", 20000.0f },
        { "eq1Type", "7", "eq1Type", 5.0f },
        { "eq1Type", "2.4", "eq1Type", 2.0f },
        { "eq1Type", "-1", "eq1Type", 0.0f },
        { "eq3On", "0.6", "eq3On", 1.0f },
        { "eq1Gain", "abc", "eq1Gain", 0.0f },
        { "eq1Gain", "1e300", "eq1Gain", parametre (p, "eq1Gain").getNormalisableRange().end },
        { "eq1Gain", "nan", "eq1Gain", valeurParDefaut (parametre (p, "eq1Gain")) },
        { "eq1Freq", "inf", "eq1Freq", valeurParDefaut (parametre (p, "eq1Freq")) },
        { "eq1Q", "-inf", "eq1Q", valeurParDefaut (parametre (p, "eq1Q")) },
        { "eq1Gain", "1e999", "eq1Gain", valeurParDefaut (parametre (p, "eq1Gain")) },
    };

    const auto eq = banqueEq (p);
    for (const auto& c : cas)
    {
        SCOPED_TRACE (juce::String (c.attribut) + "=" + c.texte);
        // Each case starts with the parameters at the bottom of their ranges, so one that is
        // merely left alone differs from its default wherever the two are not equal.
        for (const auto& id : idsEq())
            regler (p, id.toRawUTF8(), parametre (p, id).getNormalisableRange().start);

        // The tag is in lower case on purpose: the EQ bank accepts its root in any case.
        juce::XmlElement x ("eqpreset");
        x.setAttribute (c.attribut, c.texte);
        EXPECT_TRUE (eq.appliquer (x));
        // The tolerance is relative: 0.2 for an expected 20000, and none at all for an expected 0,
        // which must match exactly.
        EXPECT_NEAR (lire (p, c.id), c.attendu, std::abs (c.attendu) * 1e-5f);

        // Every attribute the element lacks means its default, not the current value.
        for (const auto& id : idsEq())
        {
            const auto v = lire (p, id.toRawUTF8());
            EXPECT_TRUE (std::isfinite (v)) << id;
            if (id != c.id)
            {
                EXPECT_EQ (v, valeurParDefaut (parametre (p, id))) << id;
            }
        }
    }
}

// The counterpart of LaBanqueSonRefuseUnRacineEtrangere: had the sound preset been read as an EQ
// element without attributes, the gain would have gone back to its default instead of staying at
// 5.
TEST_F (Banques, LaBanqueEqRefuseUnPresetSon)
{
    banqueSon (p).ecrireUsine (usine);
    regler (p, "eq1Gain", 5.0f);
    EXPECT_FALSE (banqueEq (p).appliquer (*lirePreset (usine.getChildFile ("909 Classic.xml"))));
    EXPECT_EQ (lire (p, "eq1Gain"), 5.0f);
}
