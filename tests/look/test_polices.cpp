// Text in scripts that the embedded faces lack, drawn headless.
#include "Outils.h"
#include "look/FaceComposee.h"
#include "look/Polices.h"

namespace
{
    juce::String utf8 (const char* texte)
    {
        return juce::String::fromUTF8 (texte);
    }

    // Each character's glyph, as a line of text asks its face for them, and
    // its outline.
    struct Glyphe
    {
        juce::juce_wchar caractere;
        juce::String contour;
        float largeur;
    };

    std::vector<Glyphe> glyphes (const juce::Font& police, const juce::String& texte)
    {
        juce::Array<int> numeros;
        juce::Array<float> positions;
        police.getGlyphPositions (texte, numeros, positions);
        std::vector<Glyphe> liste;

        for (int i = 0; i < numeros.size(); ++i)
        {
            juce::Path p;
            police.getTypefacePtr()->getOutlineForGlyph (numeros[i], p);
            liste.push_back ({ texte[i], p.toString(), positions[i + 1] - positions[i] });
        }

        return liste;
    }

    // The box a face draws for a character no face has (the last private
    // use point of Unicode).
    juce::String boite (const juce::Font& police)
    {
        return glyphes (police, juce::String::charToString ((juce::juce_wchar) 0x10FFFD)).front().contour;
    }

    const char* const textes[] = {
        "日本のキック",           // a preset name in Japanese
        "Бочка 808",             // in Cyrillic
        "Κρουστά",               // in Greek
        "Deep 日本 Бас",         // scripts mixed with the face's own
        "/home/user/日本/Banks", // a bank path
    };

    // The pixels drawn outside a zone, and inside it.
    std::pair<int, int> dessines (const juce::Image& image, juce::Rectangle<int> zone)
    {
        int dehors = 0, dedans = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    ++(zone.contains (x, y) ? dedans : dehors);

        return { dehors, dedans };
    }
}

TEST (Polices, ChaqueEcritureSeDessineAvecLesGlyphesDUneFaceQuiLesA)
{
    auto police = metal::policePartagee();

    for (const auto& f : { juce::Font (17.0f), juce::Font (13.0f, juce::Font::bold) })
    {
        const auto carre = boite (f);
        ASSERT_TRUE (carre.isNotEmpty()) << "the embedded face's box";

        for (const auto* t : textes)
        {
            const auto texte = utf8 (t);
            SCOPED_TRACE (texte + (f.isBold() ? " bold" : ""));
            const auto liste = glyphes (f, texte);
            ASSERT_EQ ((int) liste.size(), texte.length());

            for (const auto& g : liste)
            {
                if (juce::CharacterFunctions::isWhitespace (g.caractere))
                    continue;

                EXPECT_TRUE (g.contour.isNotEmpty()) << juce::String::charToString (g.caractere);
                EXPECT_NE (g.contour, carre) << juce::String::charToString (g.caractere);
                EXPECT_GT (g.largeur, 0.0f) << juce::String::charToString (g.caractere);
            }
        }
    }

    // The face's own characters stay with it, so that Latin text looks as it
    // always did; one that no face has is its box.
    auto* face = dynamic_cast<metal::FaceComposee*> (juce::Font (17.0f).getTypefacePtr().get());
    ASSERT_NE (face, nullptr);

    for (const auto c : { 'K', 'k', '0', '%', ' ' })
        EXPECT_EQ (face->faceDe ((juce::juce_wchar) c), 0) << c;

    EXPECT_NE (face->faceDe (0x65E5), 0);
    EXPECT_NE (face->faceDe (0x0411), 0);
    EXPECT_EQ (face->faceDe (0x10FFFD), 0);
    EXPECT_FALSE (face->couvre (0x10FFFD));
    EXPECT_TRUE (face->couvre (0x65E5));
}

TEST (Polices, UnNomJaponaisOuCyrilliqueSePeintDansSaBoite)
{
    auto police = metal::policePartagee();

    // Names in a list menu's column, one of them wider than its row.
    PanneauMenu::ListeNoms liste;
    liste.noms = { utf8 ("日本のキック"), utf8 ("Бочка 808"), utf8 ("日本のとても長いキックの名前です") + utf8 ("日本語") };
    liste.setSize (150, 28 * liste.noms.size());

    for (int i = 0; i < liste.noms.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto image = outils::peindre (liste.getWidth(), liste.getHeight(), [&] (juce::Graphics& g)
        {
            g.reduceClipRegion (0, 28 * i, liste.getWidth(), 28);
            liste.paint (g);
        });

        // The row's text box: 7 px in from either side.
        const auto [dehors, dedans] = dessines (image, { 7, 28 * i, liste.getWidth() - 14, 28 });
        EXPECT_EQ (dehors, 0);
        EXPECT_GT (dedans, 60);
    }

    // The long one is shortened with its own glyphs, not boxes.
    const auto rangs = outils::rangsDessines (liste);
    EXPECT_TRUE (rangs[2].endsWith ("..."));
    EXPECT_TRUE (liste.noms[2].startsWith (rangs[2].upToFirstOccurrenceOf ("...", false, false)));
}
