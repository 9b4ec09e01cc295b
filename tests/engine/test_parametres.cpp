/*
 * Builds a fresh OvrantAudioProcessor in each test and checks its parameter layout against the
 * table, the index enum and the text conversions. The first tests walk the layout by position, so
 * table rows, enum values and the processor's own list have to stay in the same order. The later
 * ones look parameters up by id and go through normalised values, as a host does, to check curves,
 * displayed text and typed text. No processor is shared between tests, so values set in one do not
 * reach another.
 */
#include <gtest/gtest.h>

#include "commun/TableParametres.h"
#include "engine/OvrantAudioProcessor.h"

namespace
{
// The reference points into the processor, which owns its parameters, so it must not outlive p.
juce::RangedAudioParameter& parametre (OvrantAudioProcessor& p, const char* id)
{
    auto* r = p.parametres.getParameter (id);
    EXPECT_NE (r, nullptr) << id;
    return *r;
}
} // namespace

TEST (Parametres, TableComplete)
{
    OvrantAudioProcessor p;
    const auto& tous = p.getParameters();
    // Stops the test when the counts differ, because the loop pairs row i with parameter i and
    // would otherwise compare unrelated entries.
    ASSERT_EQ (tous.size(), nombreLignesParametres);

    for (int i = 0; i < nombreLignesParametres; ++i)
    {
        const auto& l = tableParametres[i];
        SCOPED_TRACE (l.id);
        // The processor lists base-class pointers; the id, the range and the conversions exist
        // only on the ranged type.
        auto* r = dynamic_cast<juce::RangedAudioParameter*> (tous[i]);
        ASSERT_NE (r, nullptr);
        EXPECT_EQ (r->paramID, l.id);
        EXPECT_EQ (r->getName (100), l.nom);
        EXPECT_EQ (r->getVersionHint(), 1);
        // Nothing has been set on this processor yet, so the current text is the text of the
        // default.
        EXPECT_EQ (r->getCurrentValueAsText(), l.texteDefaut);

        const auto& plage = r->getNormalisableRange();
        EXPECT_FLOAT_EQ (plage.start, l.minimum);
        EXPECT_FLOAT_EQ (plage.end, l.maximum);
        // The tolerance is relative above 1 and absolute below: a default of 4000 may be off by 4,
        // one of 0.5 by 0.001. The default is stored normalised, so it comes back through the
        // range's curve with rounding.
        EXPECT_NEAR (r->convertFrom0to1 (r->getDefaultValue()), l.defaut, 1e-3f * std::max (1.0f, std::abs (l.defaut)));

        switch (l.genre)
        {
            case 'B':
                EXPECT_TRUE (r->isBoolean());
                EXPECT_TRUE (r->isDiscrete());
                EXPECT_EQ (r->getNumSteps(), 2);
                // A switch that offers the framework's own switch interface
                // keeps it in step with the value the engine reads.
                if (auto* b = dynamic_cast<juce::AudioParameterBool*> (r))
                {
                    // The opposite of the default comes first, so both assignments really change
                    // the value. With a default of 1 the loop writes false, then true.
                    for (bool v : { ! l.defaut, l.defaut != 0.0f })
                    {
                        *b = v;
                        EXPECT_EQ (r->getValue(), v ? 1.0f : 0.0f);
                        EXPECT_EQ (b->get(), v);
                    }
                    // The same link in the other direction: the value arrives normalised, as from
                    // a host, and is read back through the switch interface. A default of 1 sends
                    // 0 and expects false.
                    r->setValueNotifyingHost (l.defaut != 0.0f ? 0.0f : 1.0f);
                    EXPECT_EQ (b->get(), l.defaut == 0.0f);
                    r->setValueNotifyingHost (r->getDefaultValue());
                }
                break;
            case 'C': EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (r), nullptr); break;
            default:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (r), nullptr);
                EXPECT_EQ (plage.interval, 0.0f);
                EXPECT_FALSE (plage.symmetricSkew);
                // A centre strictly inside the range has to land on the middle of the control's
                // travel. A centre on or beyond a bound stands for a linear range, whose skew is
                // 1.
                if (l.centre > l.minimum && l.centre < l.maximum)
                    EXPECT_NEAR (r->convertTo0to1 (l.centre), 0.5f, 1e-5f);
                else
                    EXPECT_FLOAT_EQ (plage.skew, 1.0f);
        }
    }
}

TEST (Parametres, LesIndicesNommentLesParametresDeLaDisposition)
{
    // The engine reads its parameters by index: each index names the layout's
    // parameter at that place, and band b's counterpart of a first band's
    // parameter is band b's.
    OvrantAudioProcessor p;
    const auto& tous = p.getParameters();
    ASSERT_EQ (tous.size(), (int) P::nombre);
    for (int i = 0; i < P::nombre; ++i)
        EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (tous[i])->paramID, P::texte ((P::Id) i)) << i;
    EXPECT_STREQ (P::texte (P::nombre), "");

    const std::pair<P::Id, const char*> champsEq[] = { { P::eq1On, "On" }, { P::eq1Type, "Type" }, { P::eq1Freq, "Freq" },
                                                       { P::eq1Gain, "Gain" }, { P::eq1Q, "Q" } };
    // These counts match the lists written out in this test. A field added to the layout stops the
    // test here until its suffix is listed too.
    ASSERT_EQ (P::bandesEq, 8);
    ASSERT_EQ (P::champsEq, 5);
    for (int b = 0; b < P::bandesEq; ++b)
        for (const auto& [premiere, suffixe] : champsEq)
            EXPECT_EQ (juce::String (P::texte (P::bandeEq (b, premiere))), idBandeEq (b, suffixe));

    // The order matters: the position in this array is the band number given to P::bandeMb. Band 1
    // with P::mbLowThr must therefore give "mbMidThr".
    const char* const bandesMb[] = { "Low", "Mid", "High" };
    const std::pair<P::Id, const char*> champsMb[] = { { P::mbLowThr, "Thr" }, { P::mbLowRatio, "Ratio" },
                                                       { P::mbLowGain, "Gain" } };
    ASSERT_EQ (P::bandesMb, 3);
    ASSERT_EQ (P::champsMb, 3);
    for (int b = 0; b < P::bandesMb; ++b)
        for (const auto& [premiere, suffixe] : champsMb)
            EXPECT_EQ (juce::String (P::texte (P::bandeMb (b, premiere))), juce::String ("mb") + bandesMb[b] + suffixe);
}

TEST (Parametres, CourburesCentreesHorsDefaut)
{
    OvrantAudioProcessor p;
    // The skew is ln 0.5 / ln p, where p is the linear position of the centre within the range. A
    // skew of 7.966 puts the centre about 0.917 of the way up, and 0.942 slightly below half.
    EXPECT_NEAR (parametre (p, "echPitch").getNormalisableRange().skew, 0.942f, 1e-3f);
    EXPECT_NEAR (parametre (p, "distOut").getNormalisableRange().skew, 2.609f, 1e-3f);
    EXPECT_NEAR (parametre (p, "limCeiling").getNormalisableRange().skew, 7.966f, 1e-3f);
    EXPECT_NEAR (parametre (p, "mbLowRatio").convertTo0to1 (4.0f), 0.5f, 1e-5f);
    EXPECT_NEAR (parametre (p, "eq3Freq").convertTo0to1 (630.0f), 0.5f, 1e-5f);
    EXPECT_NEAR (parametre (p, "eq8Q").convertTo0to1 (1.0f), 0.5f, 1e-5f);
}

TEST (Parametres, TexteDesValeurs)
{
    struct Cas { float valeur; const char* unite; const char* texte; };
    // Decimals follow the rounded value, to keep three significant digits: 9.994 gives 9.99, 9.995
    // gives 10.0 and 99.95 gives 100. The switch to kHz also follows rounding, so 999.4 stays in
    // Hz and 999.5 does not. It applies to the exact unit "Hz" and to positive values; "hz", "ms"
    // and -1500 Hz keep their unit and all their integer digits.
    const Cas cas[] = {
        { 999.4f, "Hz", "999 Hz" },     { 999.5f, "Hz", "1.00 kHz" },   { 999.6f, "Hz", "1.00 kHz" },
        { 1000.0f, "Hz", "1.00 kHz" },  { 9994.0f, "Hz", "9.99 kHz" },
        { 9995.0f, "Hz", "10.0 kHz" },  { 20000.0f, "Hz", "20.0 kHz" }, { 260.0f, "Hz", "260 Hz" },
        { 4000.0f, "Hz", "4.00 kHz" },  { 3.0f, "ms", "3.00 ms" },      { -12.0f, "dB", "-12.0 dB" },
        { -0.3f, "dB", "-0.30 dB" },    { -48.0f, "dB", "-48.0 dB" },   { 2.0f, ":1", "2.00 :1" },
        { 0.55f, "", "0.55" },          { 99.94f, "Hz", "99.9 Hz" },    { 99.95f, "Hz", "100 Hz" },
        { 9.995f, "ms", "10.0 ms" },    { 9.994f, "ms", "9.99 ms" },    { -9.995f, "dB", "-10.0 dB" },
        { 1000.0f, "hz", "1000 hz" },   { 5000.0f, "kHz", "5000 kHz" }, { 1500.0f, "ms", "1500 ms" },
        { -1500.0f, "Hz", "-1500 Hz" },
    };
    for (const auto& c : cas)
        EXPECT_EQ (texteParametre (c.valeur, c.unite), c.texte) << c.valeur << " " << c.unite;

    // The parameters use it with their own units.
    OvrantAudioProcessor p;
    auto& ratio = parametre (p, "mbMidRatio");
    // The length limit of 3 is shorter than the expected text, so this also pins that the text is
    // not cut.
    EXPECT_EQ (ratio.getText (ratio.convertTo0to1 (2.0f), 3), "2.00 :1");
    auto& ton = parametre (p, "clicTone");
    EXPECT_EQ (ton.getText (ton.convertTo0to1 (12000.0f), 100), "12.0 kHz");

    // 1 kHz through every frequency's normalised range, as a host or a
    // control sees it: the same text whatever the range's rounding.
    for (auto* r : p.getParameters())
    {
        auto* f = dynamic_cast<juce::RangedAudioParameter*> (r);

        // juce::Range leaves out its upper end, so a range that stops exactly at 1000 is not
        // tested here.
        if (f != nullptr && f->getLabel() == "Hz" && f->getNormalisableRange().getRange().contains (1000.0f))
        {
            EXPECT_EQ (f->getText (f->convertTo0to1 (1000.0f), 100), juce::String ("1.00 kHz")) << f->paramID;
        }
    }
}

TEST (Parametres, TexteTapeReluCommeAffiche)
{
    OvrantAudioProcessor p;
    struct Cas { const char* id; const char* texte; float attendu; };
    // The k multiplies by 1000 in either case of the unit, with or without a space or "Hz" after
    // it: "1.2k" reads as 1200.
    const Cas cas[] = {
        { "clicTone", "4.00 kHz", 4000.0f }, { "clicTone", "4 khz", 4000.0f },
        { "kickStart", "260 Hz", 260.0f },   { "kickStart", "1.2k", 1200.0f },
        { "mbLowThr", "-12.0 dB", -12.0f },  { "mbLowRatio", "2.00 :1", 2.0f },
        { "clicLength", "3.00 ms", 3.0f },   { "kickCurve", "0.55", 0.55f },
    };
    for (const auto& c : cas)
    {
        auto& r = parametre (p, c.id);
        EXPECT_NEAR (r.convertFrom0to1 (r.getValueForText (c.texte)), c.attendu, 1e-2f) << c.id << " " << c.texte;
    }
}

TEST (Parametres, TexteSansNombreFiniGardeLaValeur)
{
    // Text that holds no finite number keeps the current value, away from the
    // default; a number in any ordinary spelling still converts.
    OvrantAudioProcessor p;
    // limOn is not set here, so the 1 expected for its unreadable texts is the value it starts
    // with.
    const std::pair<const char*, float> courantes[] = { { "kickStart", 500.0f }, { "kickLevel", -20.0f },
                                                         { "clicTone", 2000.0f }, { "kickCurve", 0.2f },
                                                         { "subOn", 1.0f }, { "distPos", 2.0f }, { "distType", 2.0f } };
    for (const auto& [id, v] : courantes)
        parametre (p, id).setValueNotifyingHost (parametre (p, id).convertTo0to1 (v));

    struct Cas { const char* id; const char* texte; float attendu; };
    // Numbers outside the range are clamped, not refused: "12 dB" gives 6, "12abc" reads as 12 and
    // gives 40, and "-.5" gives 0. "1e999" overflows to infinity and counts as no number. A choice
    // needs its whole text, so "fold x" keeps 2 where "Fold" gives 4.
    const Cas cas[] = {
        { "kickStart", "abc", 500.0f },   { "kickStart", "", 500.0f },      { "kickStart", "   ", 500.0f },
        { "kickStart", "nan", 500.0f },   { "kickStart", "inf", 500.0f },   { "kickStart", "-inf", 500.0f },
        { "kickStart", "Infinity Hz", 500.0f }, { "kickStart", "1e999", 500.0f }, { "kickStart", "Hz", 500.0f },
        { "kickStart", "k", 500.0f },     { "kickLevel", "-", -20.0f },     { "kickLevel", ".", -20.0f },
        { "kickLevel", "dB", -20.0f },    { "kickLevel", "x12", -20.0f },   { "clicTone", "kHz", 2000.0f },
        { "kickCurve", "", 0.2f },
        { "kickLevel", "-3", -3.0f },     { "kickLevel", "+2 dB", 2.0f },   { "kickLevel", " -12 dB ", -12.0f },
        { "kickLevel", "12 dB", 6.0f },   { "clicTone", "4 kHz", 4000.0f }, { "kickStart", "1e3", 1000.0f },
        { "kickCurve", ".5", 0.5f },      { "kickCurve", "-.5", 0.0f },     { "kickStart", "12abc", 40.0f },
        // Switches and choices: their own words and texts convert, a switch
        // takes a number, anything else keeps the current value.
        { "limOn", "abc", 1.0f },         { "limOn", "", 1.0f },            { "limOn", "nan", 1.0f },
        { "subOn", "abc", 1.0f },         { "subOn", " off ", 0.0f },       { "subOn", "No", 0.0f },
        { "subOn", "0", 0.0f },           { "limOn", "Off", 0.0f },         { "limOn", "true", 1.0f },
        { "distPos", "abc", 2.0f },       { "distPos", "", 2.0f },          { "distPos", "nan", 2.0f },
        { "distPos", "Pre-Rumble", 0.0f }, { "distPos", "Post-Rumble", 1.0f }, { "distType", "Fold", 4.0f },
        { "distType", "fold x", 2.0f },
    };
    // getValueForText converts without storing, so each case starts from the values set above and
    // their order does not matter.
    for (const auto& c : cas)
    {
        auto& r = parametre (p, c.id);
        // Expected values are in the parameter's own units: an index for a choice, 0 or 1 for a
        // switch.
        EXPECT_NEAR (r.convertFrom0to1 (r.getValueForText (c.texte)), c.attendu, 1e-2f) << c.id << " \"" << c.texte << "\"";
    }
}
