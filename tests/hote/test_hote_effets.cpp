// The effects chain through the built VST3: the default sound and the
// heaviest settings a host can send never pass the limiter's ceiling.
#include <gtest/gtest.h>

#include "hote/OutilsHote.h"

#include <map>

using namespace hote;

namespace
{
// Looks up a host parameter and its table row by text id. The pointers belong to the instance, so
// it has to outlive this object.
struct ParametresParId
{
    std::map<juce::String, std::pair<juce::AudioProcessorParameter*, const LigneParametre*>> table;

    explicit ParametresParId (juce::AudioPluginInstance& instance)
    {
        // Row i of the table is paired with host parameter i, so both must be in the same order.
        // parametresPropres returns at most one parameter per row, which keeps the index within
        // the table.
        const auto params = parametresPropres (instance);
        for (int i = 0; i < params.size(); ++i)
            table[tableParametres[i].id] = { params[i], &tableParametres[i] };
    }

    // at() throws on an unknown id, so a misspelt name fails the test instead of inserting a null
    // pair.
    void normalise (const char* id, float v) { table.at (id).first->setValueNotifyingHost (v); }

    // The plain value behind a continuous parameter's normalised host value.
    float valeur (const char* id) const
    {
        const auto& [p, l] = table.at (id);
        float n = p->getValue();
        // Undoes the skew that puts centre at 0.5: with n = 0.5 the power gives (centre - minimum)
        // / (maximum - minimum), so the result is centre. A centre outside the open range means a
        // linear parameter.
        if (l->centre > l->minimum && l->centre < l->maximum)
            n = std::pow (n, std::log ((l->centre - l->minimum) / (l->maximum - l->minimum)) / std::log (0.5f));
        return l->minimum + (l->maximum - l->minimum) * n;
    }
};

// Every level, drive and gain at the top of its range.
void toutAuMaximum (ParametresParId& p)
{
    for (auto* id : { "clicLevel", "echLevel", "kickLevel", "kickSat", "subOn", "subLevel", "subDrive", "rumLevel",
                      "rumDrive", "rumFeedback", "distDrive", "distOut", "mbLowGain", "mbMidGain", "mbHighGain",
                      "eq1Gain", "eq2Gain", "eq3Gain", "eq4Gain", "eq5Gain", "eq6Gain", "eq7Gain", "eq8Gain", "limDrive" })
        p.normalise (id, 1.0f);
}

// Largest absolute sample over the channels. std::max keeps c when compared with a NaN, so callers
// check tousFinis as well.
float creteSur (const juce::AudioBuffer<float>& b)
{
    float c = 0.0f;
    for (int canal = 0; canal < b.getNumChannels(); ++canal)
        c = std::max (c, b.getMagnitude (canal, 0, b.getNumSamples()));
    return c;
}
} // namespace

TEST (HoteEffets, PlafondDuSonParDefautEtDuSonLePlusFort)
{
    struct Cas { const char* nom; bool fort; float plafondNormalise; int courbe; double taux; int bloc; };
    // plafondNormalise < 0 keeps the default ceiling.
    const Cas cas[] = {
        { "default", false, -1.0f, 0, 48000.0, 512 },    { "stress", true, -1.0f, 0, 48000.0, 512 },
        { "stress, Tape", true, -1.0f, 2, 44100.0, 256 }, { "stress, Fold", true, -1.0f, 4, 96000.0, 1024 },
        { "stress, -12 dB", true, 0.0f, 3, 48000.0, 333 }, { "stress, 0 dB", true, 1.0f, 1, 48000.0, 64 },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        // A new instance for each case, so no setting or tail carries over from the one before.
        auto instance = creerInstance (c.taux, c.bloc);
        ASSERT_NE (instance, nullptr);
        ParametresParId p (*instance);
        if (c.fort)
            toutAuMaximum (p);
        if (c.plafondNormalise >= 0.0f)
            p.normalise ("limCeiling", c.plafondNormalise);
        // Five choices spread over 0 to 1: index 2 is sent as 0.5 and index 4 as 1.
        p.normalise ("distType", (float) c.courbe / 4.0f);
        instance->prepareToPlay (c.taux, c.bloc);

        const int blocs = (int) (c.taux * 1.2) / c.bloc;
        // In blocks: at 48 kHz and 512 samples, 14400 / 512 gives 28, and the 112 blocks hold hits
        // at 0, 28, 56 and 84. It must not reach 0, as it is a divisor below.
        const int periode = (int) (c.taux * 0.3) / c.bloc;
        const auto r = rendre (*instance, blocs, c.bloc, [&] (int b, juce::MidiBuffer& midi) {
            if (b % periode == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 24 + 12 * (b / periode), (juce::uint8) 127), b % c.bloc);
        });

        const float plafond = std::pow (10.0f, p.valeur ("limCeiling") / 20.0f);
        // fini rejects subnormal samples as well as NaN and infinity.
        EXPECT_TRUE (r.tousFinis);
        EXPECT_LE (creteSur (r.sortie), plafond * (1.0f + 1e-5f)) << "ceiling " << p.valeur ("limCeiling") << " dB";
        // The lower bound keeps a silent or very quiet render from passing the ceiling check.
        EXPECT_GT (creteSur (r.sortie), (c.fort ? 0.7f : 0.2f) * plafond);
        instance->releaseResources();
    }
}

TEST (HoteEffets, UnNanSurUnInterrupteurOuUnChoixLitSonDefaut)
{
    // The loudest settings with NaN on Limiter On, Dist Position and Dist
    // Type: the limiter stays on, and the host reads back the defaults.
    auto instance = creerInstance (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    ParametresParId p (*instance);
    toutAuMaximum (p);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (auto* id : { "limOn", "distPos", "distType" })
        p.normalise (id, nan);
    instance->prepareToPlay (48000.0, 512);

    const auto r = rendre (*instance, 110, 512, [] (int b, juce::MidiBuffer& midi) {
        if (b % 28 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 24 + 12 * (b / 28), (juce::uint8) 127), 0);
    });
    // toutAuMaximum leaves limCeiling alone, so the default of -0.3 dB applies, about 0.966.
    const float plafond = std::pow (10.0f, -0.3f / 20.0f);
    EXPECT_TRUE (r.tousFinis);
    EXPECT_LE (creteSur (r.sortie), plafond * (1.0f + 1e-5f));
    EXPECT_GT (creteSur (r.sortie), 0.7f * plafond);

    // What the plug-in holds, as a project reloaded in a new instance shows it.
    juce::MemoryBlock etat;
    instance->getStateInformation (etat);
    auto rechargee = creerInstance (48000.0, 512);
    ASSERT_NE (rechargee, nullptr);
    rechargee->setStateInformation (etat.getData(), (int) etat.getSize());
    ParametresParId q (*rechargee);
    for (auto* id : { "limOn", "distPos", "distType" })
    {
        EXPECT_EQ (p.table.at (id).first->getCurrentValueAsText(), p.table.at (id).second->texteDefaut) << id;
        EXPECT_EQ (q.table.at (id).first->getCurrentValueAsText(), q.table.at (id).second->texteDefaut) << id;
        // A NaN never compares equal, so this also shows that none came back through the state.
        EXPECT_FLOAT_EQ (q.table.at (id).first->getValue(), q.table.at (id).first->getDefaultValue()) << id;
    }
    instance->releaseResources();
}

TEST (HoteEffets, UnTexteSansNombreGardeLaValeur)
{
    auto instance = creerInstance();
    ASSERT_NE (instance, nullptr);
    ParametresParId p (*instance);
    for (auto* id : { "kickStart", "kickLevel" })
    {
        auto* r = p.table.at (id).first;
        r->setValueNotifyingHost (0.8f);
        // getValueForText only converts, so the expected result is the 0.8 set above.
        for (auto* texte : { "abc", "", "nan", "inf" })
            EXPECT_FLOAT_EQ (r->getValueForText (texte), 0.8f) << id << " \"" << texte << "\"";
    }
    // The inverse of valeur: -3 dB lies 45 dB above a minimum of -48 in a 54 dB range, with the
    // centre 36 dB up at -12. The result is about 0.732.
    EXPECT_NEAR (p.table.at ("kickLevel").first->getValueForText ("-3 dB"),
                 std::pow (45.0f / 54.0f, std::log (0.5f) / std::log (36.0f / 54.0f)), 1e-4f);

    // A switch that is on and a choice away from its first keep their values
    // too; their own texts still convert.
    auto* limOn = p.table.at ("limOn").first;
    auto* distPos = p.table.at ("distPos").first;
    // Moved off the first choice, whose value 0 could also come from a text read as zero.
    distPos->setValueNotifyingHost (1.0f);
    for (auto* texte : { "abc", "", "nan" })
    {
        EXPECT_FLOAT_EQ (limOn->getValueForText (texte), 1.0f) << "\"" << texte << "\"";
        EXPECT_FLOAT_EQ (distPos->getValueForText (texte), 1.0f) << "\"" << texte << "\"";
    }
    EXPECT_FLOAT_EQ (limOn->getValueForText ("Off"), 0.0f);
    EXPECT_FLOAT_EQ (distPos->getValueForText ("Pre-Rumble"), 0.0f);
    EXPECT_FLOAT_EQ (distPos->getValueForText ("Post-Rumble"), 0.5f);
}
