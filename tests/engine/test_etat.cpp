/*
 * Checks how the processor saves its state to bytes and restores it, from well-formed round trips
 * to older versions, lost sample paths, hostile bytes and non-finite numbers. The small helpers
 * save a processor, strip the binary envelope or build a state as text, and the tests compare what
 * the processor then reports. Two counters serve as witnesses throughout: generationEtat moves
 * when a restore is applied, generationEchantillon when the sample changes. The XmlSur tests take
 * the XML reader alone, since it has to turn down bad text before the framework's recursive parser
 * sees it. The last tests follow a NaN from the host or the input to the engine, the attached
 * controls and the limiter.
 */
#include <gtest/gtest.h>

#include "commun/EtatBinaire.h"
#include "commun/LectureRetenue.h"
#include "commun/OutilsMoteur.h"
#include "commun/TableParametres.h"
#include "engine/XmlSur.h"

#include <thread>

using namespace outils;

namespace
{
juce::MemoryBlock octetsEtat (OvrantAudioProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

juce::String xmlEtat (OvrantAudioProcessor& p)
{
    auto m = octetsEtat (p);
    // Skips the 8 bytes of header, four of signature and four of length, and drops the closing
    // zero byte: 9 bytes in all that are not text. The block must hold at least those 9, or the
    // length goes negative.
    return juce::String::fromUTF8 (static_cast<const char*> (m.getData()) + 8, (int) m.getSize() - 9);
}

juce::String valeurTexte (OvrantAudioProcessor& p, const char* id)
{
    // The text is compared rather than the number, so that a choice is checked by its name even
    // where its index differs between state versions.
    return p.parametres.getParameter (id)->getCurrentValueAsText();
}
} // namespace

TEST (Etat, FormeDesOctets)
{
    OvrantAudioProcessor p;
    const auto m = octetsEtat (p);
    const auto* o = static_cast<const uint8_t*> (m.getData());
    ASSERT_GT (m.getSize(), 9u);
    EXPECT_EQ (o[0], 0x56);
    EXPECT_EQ (o[1], 0x43);
    EXPECT_EQ (o[2], 0x32);
    EXPECT_EQ (o[3], 0x21);
    // The length field counts the text alone, without header or closing zero: a block of 109 bytes
    // announces 100. It is stored little-endian whatever the machine.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (o + 4), (uint32_t) m.getSize() - 9);
    EXPECT_EQ (o[m.getSize() - 1], 0);

    const auto xml = xmlEtat (p);
    // A space, not a line break, follows the declaration: the whole text stays on one line.
    EXPECT_TRUE (xml.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Ovrant "));
    EXPECT_FALSE (xml.containsChar ('\n'));
    EXPECT_FALSE (xml.containsChar ('\r'));

    auto racine = juce::parseXML (xml);
    ASSERT_NE (racine, nullptr);
    EXPECT_TRUE (racine->hasTagName ("Ovrant"));
    EXPECT_TRUE (racine->hasAttribute ("sample"));
    EXPECT_EQ (racine->getStringAttribute ("sample"), "");
    EXPECT_EQ (racine->getIntAttribute ("version"), 2);
    // One child per row of the parameter table, so a parameter left out of the save, or saved
    // without a row, shows up here.
    EXPECT_EQ (racine->getNumChildElements(), nombreLignesParametres);
    EXPECT_EQ (racine->getFirstChildElement()->getTagName(), "PARAM");

    // The live state never keeps the saved-only properties.
    EXPECT_FALSE (p.parametres.state.hasProperty ("sample"));
    EXPECT_FALSE (p.parametres.state.hasProperty ("version"));
}

TEST (Etat, ProprietesDesBarresConservees)
{
    OvrantAudioProcessor source;
    source.parametres.state.setProperty ("presetName", "Deep", nullptr);
    source.parametres.state.setProperty ("eqPresetNameEdited", true, nullptr);
    regler (source, "kickStart", 800.0f);
    const auto m = octetsEtat (source);

    OvrantAudioProcessor cible;
    const auto avant = cible.generationEtat.load();
    cible.setStateInformation (m.getData(), (int) m.getSize());
    // One restore moves the counter by exactly one, however many parameters and properties it
    // changes.
    EXPECT_EQ (cible.generationEtat.load(), avant + 1);
    EXPECT_EQ (cible.parametres.state.getProperty ("presetName").toString(), "Deep");
    EXPECT_TRUE ((bool) cible.parametres.state.getProperty ("eqPresetNameEdited"));
    EXPECT_NEAR (lire (cible, "kickStart"), 800.0f, 0.01f);
    // Saving what was just restored gives the same bytes, so repeated save and load cycles do not
    // drift through rounding or reordering.
    EXPECT_EQ (octetsEtat (cible), m);

    // Attribute order: the bars' properties, then "sample", then "version".
    const auto xml = xmlEtat (cible);
    EXPECT_LT (xml.indexOf ("presetName="), xml.indexOf (" sample="));
    EXPECT_LT (xml.indexOf (" sample="), xml.indexOf (" version=\"2\""));
}

TEST (Etat, ConversionDuTypeDeDistorsion)
{
    struct Cas { const char* version; const char* valeur; const char* choix; };
    // Without a version, or with version 1, the index follows the old order: Soft, Hard, Tube,
    // Fold, Tape. Version 2 uses another order, where 1 is Tube and 4 is Fold. Old values are
    // rounded and held to 0..4 before the conversion: 1.4 gives Hard, 7 gives Tape, -3 gives Soft.
    const Cas cas[] = {
        { nullptr, "0", "Soft" }, { nullptr, "1", "Hard" }, { nullptr, "2", "Tube" },
        { nullptr, "3", "Fold" }, { nullptr, "4", "Tape" }, { nullptr, "7", "Tape" },
        { nullptr, "-3", "Soft" }, { nullptr, "1.4", "Hard" }, { "1", "2", "Tube" },
        { "2", "1", "Tube" },     { "2", "4", "Fold" },
    };

    for (const auto& c : cas)
    {
        OvrantAudioProcessor p;
        juce::String xml = "<Ovrant";
        if (c.version != nullptr)
            xml << " version=\"" << c.version << "\"";
        xml << "><PARAM id=\"distType\" value=\"" << c.valeur << "\"/></Ovrant>";
        p.appliquerEtat (juce::ValueTree::fromXml (xml));
        EXPECT_EQ (valeurTexte (p, "distType"), c.choix) << (c.version ? c.version : "-") << " " << c.valeur;
    }
}

TEST (Etat, ParametreAbsentRevientAuDefaut)
{
    OvrantAudioProcessor p;
    regler (p, "kickStart", 900.0f);
    regler (p, "subOn", 1.0f);
    regler (p, "distType", 3.0f);
    // Both forms of absence are covered: kickStart and subOn have no child at all, while kickEnd
    // has a child without a value. The three must fall back to their defaults instead of keeping
    // the earlier settings; distType is given, so its 3 stands, which is Hard in the version 2
    // order.
    p.appliquerEtat (juce::ValueTree::fromXml ("<Ovrant version=\"2\"><PARAM id=\"distType\" value=\"3\"/>"
                                               "<PARAM id=\"kickEnd\"/></Ovrant>"));
    EXPECT_EQ (valeurTexte (p, "kickStart"), "260 Hz");
    EXPECT_EQ (valeurTexte (p, "subOn"), "Off");
    EXPECT_EQ (valeurTexte (p, "distType"), "Hard");
    EXPECT_EQ (valeurTexte (p, "kickEnd"), "50.0 Hz");
}

TEST (Etat, CheminDEchantillon)
{
    DossierTemporaire tmp;
    const auto f = tmp / "kick.wav";
    ASSERT_TRUE (ecrireWav (f, 48000.0, { std::vector<float> (480, 0.5f) }));

    OvrantAudioProcessor p;
    ASSERT_TRUE (p.chargerEchantillon (f));
    // The path appears only in the complete state built for saving; the live tree does not carry
    // it.
    EXPECT_EQ (p.etatComplet().getProperty ("sample").toString(), f.getFullPathName());

    // Restoring names the same file: it loads again.
    const auto m = octetsEtat (p);
    OvrantAudioProcessor q;
    q.setStateInformation (m.getData(), (int) m.getSize());
    EXPECT_EQ (q.nomEchantillon(), "kick.wav");

    // A path that does not load clears the sample but stays in the state, so
    // that the next save still names it; an empty path clears both.
    for (const char* chemin : { "/nowhere/missing.wav", "kits/kick.wav", "C:\\kits\\kick.wav", "" })
    {
        // Each turn loads a real sample first, so that there is something to clear and the sample
        // counter has a reason to move.
        ASSERT_TRUE (p.chargerEchantillon (f));
        auto arbre = p.etatComplet();
        arbre.setProperty ("sample", chemin, nullptr);
        const auto generation = p.generationEchantillon.load();
        p.appliquerEtat (arbre);
        EXPECT_EQ (p.nomEchantillon(), "") << chemin;
        // The failed load still counts as one change, because the sample that was playing has been
        // removed.
        EXPECT_EQ (p.generationEchantillon.load(), generation + 1) << chemin;
        EXPECT_EQ (p.etatComplet().getProperty ("sample").toString(), chemin) << chemin;

        // Saved and restored again, the path is still there.
        const auto sauve = octetsEtat (p);
        OvrantAudioProcessor r;
        r.setStateInformation (sauve.getData(), (int) sauve.getSize());
        EXPECT_EQ (r.etatComplet().getProperty ("sample").toString(), chemin) << chemin;
    }
}

TEST (Etat, CheminAbsentGardeJusquAuProchainChoix)
{
    DossierTemporaire tmp;
    const auto f = tmp / "kick.wav";
    const auto autre = tmp / "snare.wav";
    ASSERT_TRUE (ecrireWav (autre, 48000.0, { std::vector<float> (480, 0.5f) }));

    OvrantAudioProcessor p;
    auto arbre = p.etatComplet();
    arbre.setProperty ("sample", f.getFullPathName(), nullptr);

    // The drive comes back later: the path is kept, but nothing reloads it by
    // itself; a load or a clear replaces it.
    p.appliquerEtat (arbre.createCopy());
    // A fresh processor had no sample to lose, so the failed load leaves the counter at 0, unlike
    // a failure that clears a loaded sample.
    EXPECT_EQ (p.generationEchantillon.load(), 0u);
    ASSERT_TRUE (ecrireWav (f, 48000.0, { std::vector<float> (480, 0.5f) }));
    EXPECT_EQ (p.nomEchantillon(), "");
    EXPECT_EQ (p.etatComplet().getProperty ("sample").toString(), f.getFullPathName());

    ASSERT_TRUE (p.chargerEchantillon (autre));
    EXPECT_EQ (p.etatComplet().getProperty ("sample").toString(), autre.getFullPathName());

    // With the file gone again, the restore leaves only a remembered path and no sample. Clearing
    // has to forget that path even though nothing is loaded, and so does the reset below.
    f.deleteFile();
    p.appliquerEtat (arbre.createCopy());
    p.viderEchantillon();
    EXPECT_EQ (p.etatComplet().getProperty ("sample").toString(), "");

    p.appliquerEtat (arbre.createCopy());
    p.reinitialiser();
    EXPECT_EQ (p.etatComplet().getProperty ("sample").toString(), "");
}

// A restore reads its sample before it takes the state lock. Meanwhile the
// lock is free, a host saves, and a restore begun later applies whole; the
// earlier one, overtaken, then changes nothing.
TEST (Etat, UneRestaurationLitSonEchantillonHorsDuVerrou)
{
    DossierTemporaire tmp;
    const auto lent = tmp / "lent.wav", autre = tmp / "autre.wav";
    ASSERT_TRUE (ecrireWav (lent, 48000.0, { std::vector<float> (480, 0.5f) }));
    ASSERT_TRUE (ecrireWav (autre, 48000.0, { std::vector<float> (480, 0.25f) }));

    OvrantAudioProcessor source;
    regler (source, "kickEnd", 120.0f);
    ASSERT_TRUE (source.chargerEchantillon (lent));
    // The two states differ in both the sample and kickEnd, so a mixture of the two restores, such
    // as 120 Hz with autre.wav, could not go unnoticed.
    const auto premier = octetsEtat (source);
    regler (source, "kickEnd", 80.0f);
    ASSERT_TRUE (source.chargerEchantillon (autre));
    const auto second = octetsEtat (source);

    OvrantAudioProcessor p;
    const auto generation = p.generationEtat.load();
    // Holds back the reading of lent.wav, which freezes the first restore in the middle of its
    // work until liberer is called.
    LectureRetenue retenue (lent);
    std::thread hote ([&] { p.setStateInformation (premier.getData(), (int) premier.getSize()); });
    // Nothing below means anything unless the first restore is already inside its read; without
    // this wait the second one might simply run first.
    ASSERT_TRUE (retenue.attendreDebut());

    {
        // Taking the lock here would block if the restore kept it while reading. The unchanged
        // counter shows that nothing of the first state has been applied yet.
        const juce::ScopedLock verrou (p.verrouEtat);
        EXPECT_EQ (p.generationEtat.load(), generation);
    }
    // A save made during the held read still describes the old state, with no sample.
    EXPECT_EQ (juce::ValueTree::fromXml (xmlEtat (p)).getProperty ("sample").toString(), "");

    // Begins after the first restore and finishes before it, which makes the first one out of
    // date.
    p.setStateInformation (second.getData(), (int) second.getSize());
    EXPECT_EQ (p.nomEchantillon(), "autre.wav");
    EXPECT_EQ (valeurTexte (p, "kickEnd"), "80.0 Hz");

    // The read must be let go before the join, which waits for the first restore to end.
    retenue.liberer();
    hote.join();
    EXPECT_FALSE (retenue.expiree()) << "a lock was held across the read";

    EXPECT_EQ (p.nomEchantillon(), "autre.wav");
    EXPECT_EQ (valeurTexte (p, "kickEnd"), "80.0 Hz");
    EXPECT_EQ (p.etatComplet().getProperty ("sample").toString(), autre.getFullPathName());
    // Two restores were asked for but only one counts: the overtaken one gives up whole, without
    // touching parameters, path or sample, and both counters show it.
    EXPECT_EQ (p.generationEtat.load(), generation + 1);
    EXPECT_EQ (p.generationEchantillon.load(), 1u);
}

TEST (Etat, LongueurPlusGrandeQueLesDonnees)
{
    OvrantAudioProcessor p;
    const juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Ovrant version=\"2\">"
                             "<PARAM id=\"kickEnd\" value=\"120\"/></Ovrant>";
    // The header announces 1 MiB for a text of about a hundred bytes. The text itself is complete,
    // so the reader takes what is there and applies it.
    auto m = envelopper (xml, 1 << 20);
    p.setStateInformation (m.getData(), (int) m.getSize());
    EXPECT_EQ (valeurTexte (p, "kickEnd"), "120 Hz");
}

TEST (Etat, OctetsInvalidesIgnores)
{
    OvrantAudioProcessor reference;
    const auto bon = octetsEtat (reference);
    juce::String profond;
    for (int i = 0; i < 100000; ++i)
        profond << "<a>";
    // Entities nested in entities: a is 10 characters, b is ten times a, c is eight times b, so
    // one reference unfolds to 800. The root and the parameter are valid, so if the document type
    // were let through, kickEnd would become 120 and the test would fail.
    const juce::String entites = "<?xml version=\"1.0\"?><!DOCTYPE Ovrant [<!ENTITY a \"aaaaaaaaaa\">"
                                 "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                                 "<Ovrant version=\"2\"><PARAM id=\"kickEnd\" value=\"120\"/><x v=\"&c;\"/></Ovrant>";
    const juce::String externe = "<?xml version=\"1.0\"?><!DOCTYPE Ovrant SYSTEM \"/etc/passwd\">"
                                 "<Ovrant version=\"2\"><PARAM id=\"kickEnd\" value=\"120\"/></Ovrant>";

    struct Cas { const char* nom; juce::MemoryBlock octets; };
    std::vector<Cas> cas;
    cas.push_back ({ "vide", {} });
    // The header alone, with no text after it.
    cas.push_back ({ "huit octets", juce::MemoryBlock (bon.getData(), 8) });
    // The signature is intact but the XML stops halfway. Unlike a length field that is merely too
    // large, the missing text makes the document unreadable.
    cas.push_back ({ "tronque", juce::MemoryBlock (bon.getData(), bon.getSize() / 2) });
    juce::MemoryBlock magie (bon);
    static_cast<char*> (magie.getData())[0] = 'X';
    cas.push_back ({ "mauvaise magie", magie });
    // The text would be a valid state that puts every parameter back to its default, so applying
    // it in spite of the bad length would change kickEnd and be seen.
    cas.push_back ({ "longueur nulle", envelopper ("<Ovrant/>", 0) });
    cas.push_back ({ "longueur negative", envelopper ("<Ovrant/>", -5) });
    juce::MemoryBlock bruit (4096);
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    juce::Random alea (7);
    alea.fillBitsRandomly (bruit.getData(), bruit.getSize());
    cas.push_back ({ "bruit", bruit });
    cas.push_back ({ "bruit apres la magie", [&] { auto b = envelopper (""); b.append (bruit.getData(), bruit.getSize()); return b; }() });
    cas.push_back ({ "pas du xml", envelopper ("kick drum") });
    cas.push_back ({ "autre racine", envelopper ("<EqPreset eq1Gain=\"3\"/>") });
    cas.push_back ({ "imbrication profonde", envelopper (profond) });
    cas.push_back ({ "entites", envelopper (entites) });
    cas.push_back ({ "dtd externe", envelopper (externe) });
    // The closing tags inside the instruction once made room for the nesting.
    cas.push_back ({ "instruction puis imbrication",
                     envelopper ("<?p " + juce::String::repeatedString ("</a>", 100000) + " ?>" + profond) });
    // A text that ends on the first byte of a character, at the very end of the
    // bytes, with a length field that promises more: nothing may read past it.
    juce::MemoryBlock coupe = envelopper ("", 1 << 20);
    // 0xf0 announces a four-byte UTF-8 character whose other three bytes are not there. The append
    // below leaves out the literal's closing zero, so the block really ends on that byte.
    const char texteCoupe[] = "<Ovrant version=\"2\"><PARAM id=\"kickEnd\" value=\"120\"/></Ovrant>\xf0";
    // Keeps only the signature and the oversized length field, so that the cut text directly
    // follows the header.
    coupe.setSize (8);
    coupe.append (texteCoupe, sizeof (texteCoupe) - 1);
    cas.push_back ({ "caractere coupe", coupe });
    juce::MemoryBlock enorme (8 << 20);
    enorme.fillWith ('<');
    juce::MemoryBlock enveloppeEnorme = envelopper ("");
    enveloppeEnorme.append (enorme.getData(), enorme.getSize());
    cas.push_back ({ "enorme", enveloppeEnorme });

    for (const auto& c : cas)
    {
        OvrantAudioProcessor p;
        // A value away from the default: a bad block that reset the parameters would be caught as
        // surely as one that changed them.
        regler (p, "kickEnd", 77.0f);
        const auto avant = octetsEtat (p);
        const auto generation = p.generationEtat.load();
        p.setStateInformation (c.octets.getData(), (int) c.octets.getSize());
        // Comparing the whole save covers every parameter and property at once, and the counter
        // shows that no restore was announced either.
        EXPECT_EQ (octetsEtat (p), avant) << c.nom;
        EXPECT_EQ (p.generationEtat.load(), generation) << c.nom;
    }
}

TEST (XmlSur, CeQuiEstAccepte)
{
    juce::String profond, ferme;
    // Exactly the permitted depth, which must pass; the refusal test goes one level deeper, so the
    // two together pin the limit.
    for (int i = 0; i < profondeurXmlMaximale; ++i)
    {
        profond << "<a>";
        ferme << "</a>";
    }

    const juce::String textes[] = {
        "<a><b x=\"1 &amp; 2 &lt; 3\"/><!-- <c> --><![CDATA[<<<]]></a>",
        "<?xml version=\"1.0\"?> <a x='>' y=\"<b>\"><b/></a>",
        "<?pi <b><b><b> ?><a>text &#65;&#x42;&quot;</a ><?end?>",
        "<a>\xc3\xa9t\xc3\xa9 <b v=\"\xe2\x82\xac\"/></a>\r\n",
        "<!-- --><a/><!-- after -->",
        profond + ferme,
    };
    for (const auto& t : textes)
        EXPECT_NE (lireXmlSur (t), nullptr) << t;

    // What the reader accepts, the framework reads as the text says.
    const auto xml = lireXmlSur ("<?pi </a></a> ?><a><!-- <b/> --><b v=\"&lt;/a&gt;\"/></a>");
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getChildByName ("b"), nullptr);
    EXPECT_EQ (xml->getChildByName ("b")->getStringAttribute ("v"), "</a>");
}

TEST (XmlSur, CeQuiEstRefuse)
{
    auto repete = [] (const char* motif, int n) { return juce::String::repeatedString (motif, n); };
    juce::String profond;
    for (int i = 0; i <= profondeurXmlMaximale; ++i)
        profond << "<a>";
    // As many closing tags as opening ones, so the text is well formed and depth is the only
    // reason left to refuse it.
    juce::String ferme = repete ("</a>", profondeurXmlMaximale + 1);

    struct Cas { const char* nom; juce::String texte; };
    // Several cases sit just past a limit. 0x110000 is one above the last Unicode code point,
    // 0xD800 is half of a surrogate pair, and 0xf0 followed by 'A' lacks its continuation byte.
    // The reference to 65 names a valid character and is refused for its eight digits alone. The
    // largest text has the maximum size in spaces, plus its tags.
    const Cas cas[] = {
        { "trop profond", profond + ferme },
        // Closing tags inside a processing instruction must not make room for
        // a nesting that the framework's recursive parser would follow.
        { "instruction puis imbrication", "<?p " + repete ("</a>", 100000) + " ?>" + repete ("<a>", 100000) },
        { "fermeture sans ouverture", "</a>" + profond },
        // On which the framework's parser would loop for ever.
        { "instruction dans un element", "<a><?p?>text</a>" },
        // The framework jumps from '&' to the next ';', past a comment's start.
        { "reference sans point-virgule", "<a>&x<!--;" + repete ("<a>", 100000) + "--></a>" },
        // A quote that opens no attribute value: the framework reads on as text.
        { "guillemet hors valeur", "<a \" " + repete ("<a>", 100000) + "\"/>" },
        { "doctype", "<!DOCTYPE a><a/>" },
        { "doctype minuscule", "<!doctype a><a/>" },
        { "entite", "<!ENTITY a \"b\"><a/>" },
        { "autre declaration", "<a><!ELEMENT a ANY></a>" },
        { "commentaire ouvert", "<a><!-- </a>" },
        { "instruction ouverte", "<a><?p </a>" },
        { "cdata ouverte", "<a><![CDATA[ </a>" },
        { "valeur ouverte", "<a v=\"x/>" },
        { "balise ouverte", "<a" },
        { "element ouvert", "<a><b></b>" },
        { "chevron isole", "<a> < b </a>" },
        { "espace apres le chevron", "< a/>" },
        { "commentaire dans une balise", "<a <!-- --> />" },
        { "nom non ascii", "<\xc3\xa9/>" },
        { "attribut sans valeur", "<a b/>" },
        { "reference vide", "<a>&;</a>" },
        { "caractere nul", "<a>&#0;</a>" },
        { "caractere hors unicode", "<a v=\"&#x110000;\"/>" },
        { "demi-paire", "<a>&#xD800;</a>" },
        { "trop de chiffres", "<a>&#00000065;</a>" },
        { "utf-8 invalide", juce::String::fromUTF8 ("<a>\xf0\x41</a>", 9) },
        { "trop grand", "<a>" + repete (" ", tailleXmlMaximale) + "</a>" },
    };
    for (const auto& c : cas)
        EXPECT_EQ (lireXmlSur (c.texte), nullptr) << c.nom;
}

TEST (Etat, RacineEtrangereIgnoree)
{
    OvrantAudioProcessor p;
    regler (p, "kickEnd", 77.0f);
    // The name differs from the real root only by its first letter, so the comparison must respect
    // case. The empty tree after it has no type at all.
    p.appliquerEtat (juce::ValueTree::fromXml ("<ovrant><PARAM id=\"kickEnd\" value=\"120\"/></ovrant>"));
    p.appliquerEtat (juce::ValueTree());
    EXPECT_EQ (valeurTexte (p, "kickEnd"), "77.0 Hz");
    EXPECT_EQ (p.generationEtat.load(), 0u);
}

TEST (Etat, Reinitialiser)
{
    DossierTemporaire tmp;
    const auto f = tmp / "kick.wav";
    ASSERT_TRUE (ecrireWav (f, 48000.0, { std::vector<float> (480, 0.5f) }));

    OvrantAudioProcessor p;
    for (int i = 0; i < nombreLignesParametres; ++i)
        p.getParameters()[i]->setValueNotifyingHost (0.9f);
    p.parametres.state.setProperty ("presetName", "Mine", nullptr);
    ASSERT_TRUE (p.chargerEchantillon (f));

    // Counts what a host would hear during the reset. Only the start of a gesture is counted; the
    // end keeps the base class's empty handler.
    struct Ecouteur : juce::AudioProcessorListener
    {
        int gestes = 0, changements = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changements; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestes; }
    } ecouteur;
    // Registered only around the reset, so the changes made to set up the test are not counted. It
    // is removed before it goes out of scope, since the processor keeps a bare pointer to it.
    p.addListener (&ecouteur);
    p.reinitialiser();
    p.removeListener (&ecouteur);

    for (int i = 0; i < nombreLignesParametres; ++i)
        EXPECT_EQ (p.getParameters()[i]->getCurrentValueAsText(), tableParametres[i].texteDefaut) << tableParametres[i].id;
    // Each parameter gets a gesture of its own, one start and one change per row, rather than one
    // gesture around the whole reset.
    EXPECT_EQ (ecouteur.gestes, nombreLignesParametres);
    EXPECT_EQ (ecouteur.changements, nombreLignesParametres);
    EXPECT_EQ (p.nomEchantillon(), "");
    // The reset covers parameters and sample, not the properties kept for the bars. It is not a
    // restore either, so the state counter stays at 0.
    EXPECT_EQ (p.parametres.state.getProperty ("presetName").toString(), "Mine");
    EXPECT_EQ (p.generationEtat.load(), 0u);
}

//==============================================================================
namespace
{
juce::String etatAvec (const juce::String& enfants, const char* version = "2")
{
    return juce::String ("<Ovrant version=\"") + version + "\">" + enfants + "</Ovrant>";
}

juce::String param (const char* id, const juce::String& valeur)
{
    // The value goes in as it is, without escaping, so callers must not pass quotes, '<' or '&'.
    return juce::String ("<PARAM id=\"") + id + "\" value=\"" + valeur + "\"/>";
}

float defaut (OvrantAudioProcessor& p, const char* id)
{
    auto* r = p.parametres.getParameter (id);
    // The framework stores the default on the 0 to 1 scale; converting it gives the parameter's
    // own unit, the one lire returns.
    return r->convertFrom0to1 (r->getDefaultValue());
}
} // namespace

TEST (Etat, ValeursNonFiniesRemplaceesParLeDefaut)
{
    // Besides real NaNs and infinities, the list has 1e999, which overflows a double, and texts
    // that only begin like a number: 12abc must not be read as 12, nor 0x10 as 0 or 16.
    const char* const mauvaises[] = { "nan", "NaN", "-nan", "inf", "-inf", "1e999", "-1e999", "abc", "", "12abc", "0x10" };
    for (const char* v : mauvaises)
    {
        SCOPED_TRACE (v);
        OvrantAudioProcessor p;
        regler (p, "kickStart", 900.0f);
        regler (p, "distType", 3.0f);
        regler (p, "subOn", 1.0f);
        regler (p, "kickEnd", 120.0f);

        // A duplicate carrying the value counts as much as the first child.
        p.appliquerEtat (juce::ValueTree::fromXml (etatAvec (param ("kickStart", v) + param ("distType", v)
                                                             + param ("subOn", v) + param ("kickEnd", "80")
                                                             + param ("kickEnd", v))));
        for (auto* id : { "kickStart", "distType", "subOn", "kickEnd" })
        {
            EXPECT_TRUE (std::isfinite (lire (p, id))) << id;
            // kickEnd is the telling case: its first child holds a valid 80, but the later
            // duplicate is bad, and the default wins.
            EXPECT_EQ (lire (p, id), defaut (p, id)) << id;
        }
    }

    // Numbers in any ordinary spelling are kept.
    OvrantAudioProcessor p;
    // Spaces around a number and an exponent are accepted, 1.2e2 being 120. The -7 is a finite
    // number, so it is clamped to the first choice instead of being replaced by the default.
    p.appliquerEtat (juce::ValueTree::fromXml (etatAvec (param ("kickStart", " 300.0 ") + param ("kickEnd", "1.2e2")
                                                         + param ("subOn", "1") + param ("distType", "-7"))));
    EXPECT_FLOAT_EQ (lire (p, "kickStart"), 300.0f);
    EXPECT_FLOAT_EQ (lire (p, "kickEnd"), 120.0f);
    EXPECT_EQ (valeurTexte (p, "subOn"), "On");
    EXPECT_EQ (valeurTexte (p, "distType"), "Soft");
}

TEST (Etat, VersionsExtremes)
{
    // The version is read as a number: an absurd one neither overflows nor
    // skips the conversion of older states.
    struct Cas { const char* version; const char* choix; };
    // The stored type 1 reveals the path taken: Hard if converted from the old order, Tube if read
    // as version 2. Text that is no number counts as old, 1.99 is not rounded up to 2, and twenty
    // digits, beyond any 64-bit integer, still count as recent.
    const Cas cas[] = { { "-2147483648", "Hard" }, { "99999999999999999999", "Tube" }, { "nan", "Hard" },
                        { "1.99", "Hard" }, { "2.0", "Tube" }, { "x", "Hard" } };
    for (const auto& c : cas)
    {
        OvrantAudioProcessor p;
        p.appliquerEtat (juce::ValueTree::fromXml (etatAvec (param ("distType", "1"), c.version)));
        EXPECT_EQ (valeurTexte (p, "distType"), c.choix) << c.version;
    }

    // Old stored types beyond any range are clamped before they are rounded.
    for (const char* v : { "1e30", "-1e30", "4.4" })
    {
        OvrantAudioProcessor p;
        p.appliquerEtat (juce::ValueTree::fromXml (etatAvec (param ("distType", v), "1")));
        // 1e30 and 4.4 both end at 4, Tape, and -1e30 at 0, Soft. Rounding first would convert a
        // number that no integer type can hold.
        EXPECT_EQ (valeurTexte (p, "distType"), v[0] == '-' ? "Soft" : "Tape") << v;
    }
}

TEST (Etat, EtatToutEnNanSonneCommeLesDefauts)
{
    juce::String enfants;
    for (const auto& l : tableParametres)
        enfants << param (l.id, "nan");

    OvrantAudioProcessor reference, p;
    // Moves every parameter first, so that p can match the reference only if the NaN state really
    // brings the defaults back.
    for (int i = 0; i < nombreLignesParametres; ++i)
        p.getParameters()[i]->setValueNotifyingHost (0.77f);
    p.appliquerEtat (juce::ValueTree::fromXml (etatAvec (enfants)));

    for (auto* q : { &reference, &p })
        q->prepareToPlay (48000.0, 256);
    const auto attendu = rendre (reference, 48000, 256, { note (0), note (20000, 50, 90) });
    const auto obtenu = rendre (p, 48000, 256, { note (0), note (20000, 50, 90) });
    // Exact equality, sample by sample: a parameter merely close to its default would already
    // alter the sound. The level check below rules out two silences agreeing.
    EXPECT_EQ (obtenu, attendu);
    EXPECT_GT (crete (obtenu), 0.01f);
}

TEST (Etat, UneValeurNonFinieDeLHoteNAtteintPasLeMoteur)
{
    // A NaN puts every parameter back to its default, for the engine, for what
    // the host reads back and for the editor's controls; an infinity is
    // clamped as the framework clamps it everywhere else.
    OvrantAudioProcessor p;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    juce::ToggleButton bascule;
    juce::ComboBox liste;
    // The items must exist before the attachment, which selects the current choice as soon as it
    // is built. Their ids start at 1 because a ComboBox uses 0 for no selection.
    liste.addItemList ({ "Pre-Rumble", "Post-Rumble", "Post-MB" }, 1);
    juce::AudioProcessorValueTreeState::ButtonAttachment lienBascule (p.parametres, "limOn", bascule);
    juce::AudioProcessorValueTreeState::ComboBoxAttachment lienListe (p.parametres, "distPos", liste);

    for (int i = 0; i < nombreLignesParametres; ++i)
    {
        const auto& l = tableParametres[i];
        auto* r = p.parametres.getParameter (l.id);
        SCOPED_TRACE (l.id);
        // Picks a normalised value far from the default, 0.9 for a low default and 0 for a high
        // one, so that the return caused by the NaN can be seen.
        r->setValueNotifyingHost (r->getDefaultValue() < 0.5f ? 0.9f : 0.0f);
        r->setValueNotifyingHost (nan);

        // The same default is checked at each way out: the value read by lire, the host's 0 to 1
        // value, the displayed text, and the conversions called directly with a NaN.
        EXPECT_FLOAT_EQ (lire (p, l.id), r->convertFrom0to1 (r->getDefaultValue()));
        EXPECT_FLOAT_EQ (r->getValue(), r->getDefaultValue());
        EXPECT_EQ (r->getCurrentValueAsText(), l.texteDefaut);
        EXPECT_EQ (r->getText (nan, 100), l.texteDefaut);
        EXPECT_FLOAT_EQ (r->convertFrom0to1 (nan), r->convertFrom0to1 (r->getDefaultValue()));
        EXPECT_FLOAT_EQ (r->convertFrom0to1 (r->convertTo0to1 (nan)), r->convertFrom0to1 (r->getDefaultValue()));
    }
    // The loop had switched limOn off and moved distPos before sending the NaN, so the controls
    // followed the parameters back and were not simply left alone.
    EXPECT_TRUE (bascule.getToggleState());
    EXPECT_EQ (liste.getText(), "Post-Rumble");

    struct Cas { const char* id; float valeur; float attendu; };
    // Order matters: limOn and distPos each end on minus infinity, and the checks on the controls
    // after the loop expect that last state, off and the first item.
    const Cas infinis[] = { { "limOn", inf, 1.0f }, { "limOn", -inf, 0.0f }, { "subOn", inf, 1.0f },
                            { "distPos", inf, 2.0f }, { "distPos", -inf, 0.0f }, { "kickStart", inf, 1500.0f } };
    for (const auto& c : infinis)
    {
        auto* r = p.parametres.getParameter (c.id);
        r->setValueNotifyingHost (c.valeur);
        EXPECT_FLOAT_EQ (lire (p, c.id), c.attendu) << c.id << " " << c.valeur;
        EXPECT_FLOAT_EQ (r->getValue(), r->convertTo0to1 (c.attendu)) << c.id << " " << c.valeur;
    }
    EXPECT_FALSE (bascule.getToggleState());
    EXPECT_EQ (liste.getText(), "Pre-Rumble");
}

TEST (Etat, LimiteurFaitDUnNanUnSilence)
{
    Limiteur l;
    l.preparer (48000.0);
    // The same limiter serves both turns without being prepared again, so the second one starts
    // with the first one's samples still in the delay.
    for (bool actif : { true, false })
    {
        l.regler (actif, 0.0f, 0.0f, 60.0f);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        for (int i = 0; i < 1000; ++i)
        {
            const float y = l.traiter (i % 7 == 0 ? nan : 0.5f);
            ASSERT_FALSE (std::isnan (y)) << i;
            // The output is longueur samples late: the NaN sent at i = 7 comes out at longueur + 7
            // and must be exactly 0. Before longueur the output still belongs to the previous turn
            // or to the empty delay, so only the absence of NaN is checked there.
            if (i >= l.longueur && (i - l.longueur) % 7 == 0)
            {
                ASSERT_EQ (y, 0.0f) << i;
            }
        }
    }
}
