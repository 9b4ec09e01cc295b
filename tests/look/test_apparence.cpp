/*
 * Checks the metal look through the typefaces it resolves, the colours in its tables and the
 * pixels its controls leave in an off-screen image. Two pieces of global state matter:
 * outils::Theme fixes the accent for a test, and a pointer from metal::policePartagee() keeps the
 * shared font look-and-feel as JUCE's default until its last holder goes. Each test therefore sets
 * these up before it resolves a font or paints, and lets them go at the end of a scope. The
 * segment tests paint once per case, then sample one pixel in the middle of each segment.
 */
#include "Outils.h"
#include "look/Controles.h"
#include "look/LookAndFeel.h"
#include "look/Polices.h"
#include "look/Theme.h"

namespace
{
    // The answer depends on the default look-and-feel in place at the time of the call. A missing
    // typeface gives "none", so a comparison fails with readable text instead of a null access.
    juce::String face (const juce::Font& police)
    {
        auto t = police.getTypefacePtr();
        return t == nullptr ? juce::String ("none") : t->getName() + " " + t->getStyle();
    }

    // Tests the type, not the address: any PoliceParDefaut instance qualifies.
    bool estLaNotre (const juce::LookAndFeel& lf)
    {
        return dynamic_cast<const metal::PoliceParDefaut*> (&lf) != nullptr;
    }

    // Index into metal::teintes.
    constexpr int crimson = 9;

    // Reads only the red channel, so it tells lit from unlit only under an accent rich in red;
    // hence the crimson theme in the segment tests.
    bool allume (juce::Colour c)
    {
        return c.getRed() > 180;
    }
}

TEST (Polices, ChaqueStyleEtChaqueFamilleTrouveSaFace)
{
    // Must be read before policePartagee() is called, because the same request then resolves to
    // another face. It is the reference for the last check.
    const auto systemeAvant = face (juce::Font (12.5f, juce::Font::bold));
    EXPECT_FALSE (systemeAvant.contains ("Chakra")) << systemeAvant;

    {
        auto police = metal::policePartagee();
        ASSERT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), police.get());

        // Only a style that contains bold leads to the Bold face: "Bold Italic" gives Bold, while
        // "Regular" and "Italic" both give SemiBold. The family asked for makes no difference, as
        // the two DejaVu rows show.
        const std::pair<juce::Font, const char*> cas[] = {
            { juce::Font (12.5f, juce::Font::bold), "Chakra Petch Bold" },
            { juce::Font (12.5f), "Chakra Petch SemiBold" },
            { juce::Font (juce::Font::getDefaultSansSerifFontName(), "Bold Italic", 14.0f), "Chakra Petch Bold" },
            { juce::Font (juce::Font::getDefaultSansSerifFontName(), "Regular", 14.0f), "Chakra Petch SemiBold" },
            { juce::Font (juce::Font::getDefaultSansSerifFontName(), "SemiBold", 14.0f), "Chakra Petch SemiBold" },
            { juce::Font (juce::Font::getDefaultSansSerifFontName(), "Italic", 14.0f), "Chakra Petch SemiBold" },
            { juce::Font ("DejaVu Serif", 14.0f, juce::Font::bold | juce::Font::italic), "Chakra Petch Bold" },
            { juce::Font ("DejaVu Sans Mono", 9.0f, juce::Font::plain), "Chakra Petch SemiBold" },
            { metal::policeGras(), "Chakra Petch Bold" },
        };

        for (const auto& [demandee, attendue] : cas)
            EXPECT_EQ (face (demandee), attendue) << demandee.getTypefaceName() << " / " << demandee.getTypefaceStyle();

        EXPECT_FLOAT_EQ (metal::policeGras().getHeight(), 12.5f);
    }

    // The only holder went with the block above, so the default look-and-feel must be back and the
    // first request must find its former face, with none of ours left in a cache.
    EXPECT_FALSE (estLaNotre (juce::LookAndFeel::getDefaultLookAndFeel()));
    EXPECT_EQ (face (juce::Font (12.5f, juce::Font::bold)), systemeAvant);
}

TEST (Polices, LInstancePartageeVitAvecSonDernierDetenteur)
{
    // A weak pointer watches the instance without keeping it alive.
    std::weak_ptr<metal::PoliceParDefaut> premiere;

    {
        auto a = metal::policePartagee();
        auto b = metal::policePartagee();
        EXPECT_EQ (a, b);
        premiere = a;
        // Dropping one of the two holders must change nothing, as b still owns the instance.
        a.reset();
        EXPECT_FALSE (premiere.expired());
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), b.get());
    }

    EXPECT_TRUE (premiere.expired());
    EXPECT_FALSE (estLaNotre (juce::LookAndFeel::getDefaultLookAndFeel()));

    // A new instance must install itself again after the first has been destroyed. It goes at the
    // end of the test, which leaves the default clean for the tests that follow.
    auto seconde = metal::policePartagee();
    EXPECT_TRUE (estLaNotre (juce::LookAndFeel::getDefaultLookAndFeel()));
}

TEST (Couleurs, UnChangementDeThemeAtteintLaTableDesCouleurs)
{
    // The test writes teinteCourante directly from here on; this object puts the earlier value
    // back at the end.
    outils::Theme theme (0, 0);
    metal::LookAndFeel lf;
    auto police = metal::policePartagee();

    for (const int teinte : { 4, crimson, 14 })
    {
        metal::teinteCourante = teinte;
        const auto a = juce::Colour (metal::teintes[teinte].argb);
        // findColour reads a stored table, so a new index reaches it only once these calls have
        // written the accent again.
        metal::appliquerAccent (lf);
        metal::appliquerCouleurs (*police);

        // The alphas are out of 255: 0x59 is about 35 %, 0x73 45 %, 0x80 50 %, 0x8C 55 % and 0x99
        // 60 %. The casts are needed because withAlpha also takes a float, which makes a plain int
        // ambiguous. The two rows based on argent expect the same colour under each accent.
        const std::tuple<juce::LookAndFeel*, int, juce::Colour> attendues[] = {
            { &lf, juce::Slider::textBoxTextColourId, a },
            { &lf, juce::Slider::textBoxOutlineColourId, a.withAlpha ((juce::uint8) 0x59) },
            { &lf, juce::PopupMenu::highlightedBackgroundColourId, a.withAlpha ((juce::uint8) 0x73) },
            { &lf, juce::TooltipWindow::outlineColourId, a.withAlpha ((juce::uint8) 0x99) },
            { &lf, juce::Label::textColourId, metal::argent },
            { police.get(), juce::AlertWindow::outlineColourId, a.withAlpha ((juce::uint8) 0x8C) },
            { police.get(), juce::CaretComponent::caretColourId, a },
            { police.get(), juce::ComboBox::outlineColourId, a.withAlpha ((juce::uint8) 0x73) },
            { police.get(), juce::ScrollBar::thumbColourId, a.withAlpha ((juce::uint8) 0x80) },
            { police.get(), juce::TextEditor::textColourId, metal::argent.brighter (0.3f) },
        };

        for (const auto& [table, id, couleur] : attendues)
            EXPECT_EQ (table->findColour (id).getARGB(), couleur.getARGB()) << "accent " << teinte << ", id 0x"
                                                                            << juce::String::toHexString (id);
    }

    // A new panel look-and-feel starts in the current accent.
    metal::teinteCourante = 2;
    // No appliquerAccent call here: the constructor alone has to pick up index 2.
    metal::LookAndFeel nouveau;
    EXPECT_EQ (nouveau.findColour (juce::Slider::textBoxTextColourId).getARGB(), metal::teintes[2].argb);
}

TEST (Bouton, LesSegmentsDuBoutonSAllumentAuxPositionsPrevues)
{
    outils::Theme theme (crimson, 0);
    metal::LookAndFeel lf;
    juce::Slider curseur;
    constexpr float debut = -2.4f, fin = 2.4f, R = 97.0f;

    // Segment j is lit once the pointer reaches its start, (j + 0.19) / 21 of the way.
    const std::pair<float, int> cas[] = { { 0.0f, 0 }, { 0.0009f, 0 }, { 0.009f, 0 }, { 0.0095f, 1 },
                                          { 0.2f, 5 }, { 0.5f, 11 }, { 0.99f, 21 }, { 1.0f, 21 } };

    // Segment 0 starts at 0.19 / 21, about 0.00905, so 0.009 leaves it dark and 0.0095 lights it.
    // At 0.2 the pointer has covered 4.2 segments, just past the 4.19 where segment 4 starts, so
    // five are lit.
    for (const auto& [position, nombre] : cas)
    {
        const auto image = outils::peindre (200, 200, [&] (juce::Graphics& g)
        {
            // An opaque black ground makes whatever the slider leaves unpainted read as unlit.
            g.fillAll (juce::Colours::black);
            lf.drawRotarySlider (g, 0, 0, 200, 200, position, debut, fin, curseur);
        });

        for (int j = 0; j < 21; ++j)
        {
            // The angle of the segment's middle, clockwise from the top, hence sine for x and
            // minus cosine for y. Segment 10 gives 0, straight up, and is sampled at (100, 24).
            const float a = debut + ((float) j + 0.5f) * (fin - debut) / 21.0f;
            const auto pixel = image.getPixelAt (juce::roundToInt (100.0f + 0.78f * R * std::sin (a)),
                                                 juce::roundToInt (100.0f - 0.78f * R * std::cos (a)));
            EXPECT_EQ (allume (pixel), j < nombre) << "position " << position << ", segment " << j;
        }
    }
}

TEST (Barre, LesSegmentsDeLaBarreSAllumentEntreLOrigineEtLaValeur)
{
    outils::Theme theme (crimson, 0);
    metal::LookAndFeel lf;

    // premier and dernier are the first and last lit segments, both included; -1 stands for none.
    struct Cas { double min, valeur; int largeur, premier, dernier; };
    // 127 px wide: 19 segments, the middle of segment b at 9.5 + 6 b; a bipolar
    // bar's origin is 63.5, the middle of segment 9.
    const Cas cas[] = {
        { 0.0, 0.0, 127, -1, -1 },  { 0.0, 1.0, 127, 0, 18 },   { 0.0, 0.5, 127, 0, 9 },
        { -1.0, 0.0, 127, -1, -1 }, { -1.0, 1.0, 127, 9, 18 },  { -1.0, -1.0, 127, 0, 9 },
        { -1.0, 0.004, 127, -1, -1 }, { 0.0, 1.0, 15, 0, 0 },
    };

    for (const auto& c : cas)
    {
        juce::Slider curseur (juce::Slider::LinearBar, juce::Slider::NoTextBox);
        curseur.setRange (c.min, 1.0);
        curseur.setValue (c.valeur, juce::dontSendNotification);
        // With an empty text, no digit of the value can land on a sampled pixel.
        curseur.textFromValueFunction = [] (double) { return juce::String(); };

        const auto image = outils::peindre (c.largeur, 40, [&] (juce::Graphics& g)
        {
            // The three slider positions are passed as 0, so the fill has to come from the value
            // and range of curseur.
            lf.drawLinearSlider (g, 0, 0, c.largeur, 40, 0, 0, 0, juce::Slider::LinearBar, curseur);
        });

        // At 15 pixels wide there is room for a single segment, whose middle is at 7.5.
        const int n = c.largeur == 15 ? 1 : 19;
        const float premierX = c.largeur == 15 ? 5.5f : 7.5f;

        // The thumb sits on the fill end and hides the segment under it.
        const float finX = 2.0f + (float) curseur.valueToProportionOfLength (c.valeur) * (float) (c.largeur - 4);

        for (int b = 0; b < n; ++b)
        {
            // Skips a segment whose middle is under 3 pixels from the fill end. For 0.5 in 0 to 1,
            // finX is 2 + 0.5 * 123 = 63.5, exactly on segment 9, which is left out. The narrow
            // bar skips nothing, or its only segment might go unchecked.
            if (c.largeur > 15 && std::abs (premierX + 6.0f * (float) b + 2.0f - finX) < 3.0f)
                continue;

            const auto pixel = image.getPixelAt ((int) (premierX + 6.0f * (float) b + 2.0f), 34);
            EXPECT_EQ (allume (pixel), b >= c.premier && b <= c.dernier && c.premier >= 0)
                << "min " << c.min << ", value " << c.valeur << ", width " << c.largeur << ", segment " << b;
        }
    }
}

TEST (ListeDeroulante, LeNomPlaceLeTexteADroiteDansLAccent)
{
    outils::Theme theme (4, 0);
    auto police = metal::policePartagee();
    metal::LookAndFeel lf;
    metal::ListeGlissante liste;
    liste.setLookAndFeel (&lf);
    liste.addItem ("Sine", 1);
    liste.setSelectedId (1);
    liste.setSize (160, 24);

    // The combo box's own label is its first child; the size set above has already made it lay the
    // label out.
    auto* etiquette = dynamic_cast<juce::Label*> (liste.getChildComponent (0));
    ASSERT_NE (etiquette, nullptr);
    EXPECT_EQ (etiquette->getBounds(), juce::Rectangle<int> (4, 1, 140, 22));

    liste.getProperties().set ("nom", "Wave");
    // Setting a property does not lay the component out again, so the label moves only through
    // this call.
    liste.resized();
    // Measured in the bold font, to check that the label starts to the right of the name and does
    // not cover it.
    const float largeurNom = metal::policeGras().getStringWidthFloat ("Wave");
    EXPECT_GT ((float) etiquette->getX(), 7.5f + largeurNom);
    EXPECT_EQ (etiquette->getRight(), 160 - 20);
    EXPECT_EQ (etiquette->getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (etiquette->findColour (juce::Label::textColourId), metal::accent().brighter (0.35f));

    // A dark selection box instead of the button face.
    const auto avecNom = outils::peindre (160, 24, [&] (juce::Graphics& g) { liste.paintEntireComponent (g, false); });
    // Only the painting changes here: resized() is not called again, so the label keeps its bounds
    // in both images.
    liste.getProperties().remove ("nom");
    const auto sansNom = outils::peindre (160, 24, [&] (juce::Graphics& g) { liste.paintEntireComponent (g, false); });
    EXPECT_LT (avecNom.getPixelAt (60, 3).getBrightness(), sansNom.getPixelAt (60, 3).getBrightness());
    // Detaches the list while lf still exists.
    liste.setLookAndFeel (nullptr);
}

TEST (Solo, LeBoutonAllumeBrilleEnJauneDansSonCarre)
{
    // solo gets no look-and-feel of its own, so it paints with the default one, which this pointer
    // holds in place.
    auto police = metal::policePartagee();
    metal::BoutonSolo solo;
    solo.setSize (22, 22);
    EXPECT_EQ (solo.getButtonText(), "Solo");

    const auto peindreSolo = [&] { return outils::peindre (22, 22, [&] (juce::Graphics& g) { solo.paintEntireComponent (g, false); }); };
    const auto eteint = peindreSolo();
    solo.triggerClick();
    ASSERT_FALSE (solo.getToggleState()); // the click is delivered asynchronously
    // Sets the state directly, as no message loop runs here to deliver the click.
    solo.setToggleState (true, juce::dontSendNotification);
    const auto allumeImage = peindreSolo();

    // The 18-px square spans 2..20; the halo reaches one to three pixels past it.
    const auto face = allumeImage.getPixelAt (4, 4);
    // High red and green with low blue make yellow; (4, 4) lies just inside the square's corner.
    EXPECT_GT (face.getRed(), 200);
    EXPECT_GT (face.getGreen(), 180);
    EXPECT_LT (face.getBlue(), 150);
    // Column 0 is outside the square, so alpha there can come only from the halo; the unlit button
    // must leave it fully transparent.
    EXPECT_GT (allumeImage.getPixelAt (0, 11).getAlpha(), 0);
    EXPECT_LT (eteint.getPixelAt (4, 4).getBrightness(), 0.35f);
    EXPECT_EQ (eteint.getPixelAt (0, 11).getAlpha(), 0);
}
