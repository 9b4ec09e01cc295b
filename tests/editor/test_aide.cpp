/*
 * Checks the help text lookup: known parameters have a sentence with a full stop, numbered bands
 * share one text and other ids give none.
 */
#include <gtest/gtest.h>

#include "editor/TextesAide.h"
#include "commun/TableParametres.h"

TEST (TexteAide, ChaqueParametreASonTexte)
{
    for (auto& ligne : tableParametres)
        EXPECT_TRUE (texteAide (ligne.id).endsWith (".")) << ligne.id;
}

TEST (TexteAide, LesChiffresSeLisentN)
{
    EXPECT_EQ (texteAide ("eq8Gain"), texteAide ("eq1Gain"));
    EXPECT_EQ (texteAide ("eq1Gain"), "The gain of the band (Bell and shelves).");
    EXPECT_EQ (texteAide ("eq12Q"), texteAide ("eqNQ"));
    EXPECT_EQ (texteAide ("mbLowGain"), "Low band: its level after compression.");
    EXPECT_EQ (texteAide ("distDyn"), "Above 0: more drive on the attack; below 0: more on the tail.");

    // Near misses count as unknown: eqN lacks a suffix and eq1gain differs only in case.
    for (auto* inconnu : { "", "eq", "eqN", "eq1gain", "kick", "clicSolo" })
        EXPECT_TRUE (texteAide (inconnu).isEmpty()) << inconnu;
}
