#include <gtest/gtest.h>

#include "commun/OutilsMoteur.h"
#include "commun/TableParametres.h"
#include "engine/XmlSur.h"

using namespace outils;

namespace
{
juce::MemoryBlock octetsEtat (OvrantAudioProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

// The byte form around an XML text: magic, length, text, 0.
juce::MemoryBlock envelopper (const juce::String& xml, int longueur = std::numeric_limits<int>::min())
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (longueur == std::numeric_limits<int>::min() ? (int) xml.getNumBytesAsUTF8() : longueur);
    out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::String xmlEtat (OvrantAudioProcessor& p)
{
    auto m = octetsEtat (p);
    return juce::String::fromUTF8 (static_cast<const char*> (m.getData()) + 8, (int) m.getSize() - 9);
}

juce::String valeurTexte (OvrantAudioProcessor& p, const char* id)
{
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
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (o + 4), (uint32_t) m.getSize() - 9);
    EXPECT_EQ (o[m.getSize() - 1], 0);

    const auto xml = xmlEtat (p);
    EXPECT_TRUE (xml.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Ovrant "));
    EXPECT_FALSE (xml.containsChar ('\n'));
    EXPECT_FALSE (xml.containsChar ('\r'));

    auto racine = juce::parseXML (xml);
    ASSERT_NE (racine, nullptr);
    EXPECT_TRUE (racine->hasTagName ("Ovrant"));
    EXPECT_TRUE (racine->hasAttribute ("sample"));
    EXPECT_EQ (racine->getStringAttribute ("sample"), "");
    EXPECT_EQ (racine->getIntAttribute ("version"), 2);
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
    EXPECT_EQ (cible.generationEtat.load(), avant + 1);
    EXPECT_EQ (cible.parametres.state.getProperty ("presetName").toString(), "Deep");
    EXPECT_TRUE ((bool) cible.parametres.state.getProperty ("eqPresetNameEdited"));
    EXPECT_NEAR (lire (cible, "kickStart"), 800.0f, 0.01f);
    EXPECT_EQ (octetsEtat (cible), m);

    // Attribute order: the bars' properties, then "sample", then "version".
    const auto xml = xmlEtat (cible);
    EXPECT_LT (xml.indexOf ("presetName="), xml.indexOf (" sample="));
    EXPECT_LT (xml.indexOf (" sample="), xml.indexOf (" version=\"2\""));
}

TEST (Etat, ConversionDuTypeDeDistorsion)
{
    struct Cas { const char* version; const char* valeur; const char* choix; };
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
    EXPECT_EQ (p.etatComplet().getProperty ("sample").toString(), f.getFullPathName());

    // Restoring names the same file: it loads again.
    const auto m = octetsEtat (p);
    OvrantAudioProcessor q;
    q.setStateInformation (m.getData(), (int) m.getSize());
    EXPECT_EQ (q.nomEchantillon(), "kick.wav");

    // A missing file, a relative path and an empty path all clear the sample.
    for (const char* chemin : { "/nowhere/missing.wav", "kits/kick.wav", "C:\\kits\\kick.wav", "" })
    {
        ASSERT_TRUE (p.chargerEchantillon (f));
        auto arbre = p.etatComplet();
        arbre.setProperty ("sample", chemin, nullptr);
        p.appliquerEtat (arbre);
        EXPECT_EQ (p.nomEchantillon(), "") << chemin;
        EXPECT_EQ (p.etatComplet().getProperty ("sample").toString(), "") << chemin;
    }
}

TEST (Etat, LongueurPlusGrandeQueLesDonnees)
{
    OvrantAudioProcessor p;
    const juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Ovrant version=\"2\">"
                             "<PARAM id=\"kickEnd\" value=\"120\"/></Ovrant>";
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
    const juce::String entites = "<?xml version=\"1.0\"?><!DOCTYPE Ovrant [<!ENTITY a \"aaaaaaaaaa\">"
                                 "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                                 "<Ovrant version=\"2\"><PARAM id=\"kickEnd\" value=\"120\"/><x v=\"&c;\"/></Ovrant>";
    const juce::String externe = "<?xml version=\"1.0\"?><!DOCTYPE Ovrant SYSTEM \"/etc/passwd\">"
                                 "<Ovrant version=\"2\"><PARAM id=\"kickEnd\" value=\"120\"/></Ovrant>";

    struct Cas { const char* nom; juce::MemoryBlock octets; };
    std::vector<Cas> cas;
    cas.push_back ({ "vide", {} });
    cas.push_back ({ "huit octets", juce::MemoryBlock (bon.getData(), 8) });
    cas.push_back ({ "tronque", juce::MemoryBlock (bon.getData(), bon.getSize() / 2) });
    juce::MemoryBlock magie (bon);
    static_cast<char*> (magie.getData())[0] = 'X';
    cas.push_back ({ "mauvaise magie", magie });
    cas.push_back ({ "longueur nulle", envelopper ("<Ovrant/>", 0) });
    cas.push_back ({ "longueur negative", envelopper ("<Ovrant/>", -5) });
    juce::MemoryBlock bruit (4096);
    juce::Random alea (7);
    alea.fillBitsRandomly (bruit.getData(), bruit.getSize());
    cas.push_back ({ "bruit", bruit });
    cas.push_back ({ "bruit apres la magie", [&] { auto b = envelopper (""); b.append (bruit.getData(), bruit.getSize()); return b; }() });
    cas.push_back ({ "pas du xml", envelopper ("kick drum") });
    cas.push_back ({ "autre racine", envelopper ("<EqPreset eq1Gain=\"3\"/>") });
    cas.push_back ({ "imbrication profonde", envelopper (profond) });
    cas.push_back ({ "entites", envelopper (entites) });
    cas.push_back ({ "dtd externe", envelopper (externe) });
    juce::MemoryBlock enorme (8 << 20);
    enorme.fillWith ('<');
    juce::MemoryBlock enveloppeEnorme = envelopper ("");
    enveloppeEnorme.append (enorme.getData(), enorme.getSize());
    cas.push_back ({ "enorme", enveloppeEnorme });

    for (const auto& c : cas)
    {
        OvrantAudioProcessor p;
        regler (p, "kickEnd", 77.0f);
        const auto avant = octetsEtat (p);
        const auto generation = p.generationEtat.load();
        p.setStateInformation (c.octets.getData(), (int) c.octets.getSize());
        EXPECT_EQ (octetsEtat (p), avant) << c.nom;
        EXPECT_EQ (p.generationEtat.load(), generation) << c.nom;
    }
}

TEST (Etat, XmlSurAccepteLesEtatsOrdinaires)
{
    EXPECT_NE (lireXmlSur ("<a><b x=\"1 &amp; 2 &lt; 3\"/><!-- <c> --><![CDATA[<<<]]></a>"), nullptr);
    EXPECT_NE (lireXmlSur ("<?xml version=\"1.0\"?> <a x='>'><b/></a>"), nullptr);
    juce::String profond, ferme;
    for (int i = 0; i < profondeurXmlMaximale; ++i)
    {
        profond << "<a>";
        ferme << "</a>";
    }
    EXPECT_NE (lireXmlSur (profond + ferme), nullptr);
    EXPECT_EQ (lireXmlSur ("<z>" + profond + ferme + "</z>"), nullptr);
    EXPECT_EQ (lireXmlSur ("<!doctype a><a/>"), nullptr);
}

TEST (Etat, RacineEtrangereIgnoree)
{
    OvrantAudioProcessor p;
    regler (p, "kickEnd", 77.0f);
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

    struct Ecouteur : juce::AudioProcessorListener
    {
        int gestes = 0, changements = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changements; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestes; }
    } ecouteur;
    p.addListener (&ecouteur);
    p.reinitialiser();
    p.removeListener (&ecouteur);

    for (int i = 0; i < nombreLignesParametres; ++i)
        EXPECT_EQ (p.getParameters()[i]->getCurrentValueAsText(), tableParametres[i].texteDefaut) << tableParametres[i].id;
    EXPECT_EQ (ecouteur.gestes, nombreLignesParametres);
    EXPECT_EQ (ecouteur.changements, nombreLignesParametres);
    EXPECT_EQ (p.nomEchantillon(), "");
    EXPECT_EQ (p.parametres.state.getProperty ("presetName").toString(), "Mine");
    EXPECT_EQ (p.generationEtat.load(), 0u);
}
