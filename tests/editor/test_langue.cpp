/*
 * Checks how a two-letter language code is taken from the locale variables. The first test passes
 * the values directly; the second sets the real environment and puts it back, as the process
 * shares it with the other tests.
 */
#include <gtest/gtest.h>

#include "platform/Langue.h"

#include <cstdlib>

TEST (CodeLangue, SelonLesVariablesDeLocale)
{
    // LC_ALL comes before LC_MESSAGES and LANG, and empty values are passed over. The first two
    // letters, lower-cased, make the code, so fil_PH gives fi. Without two letters at the start,
    // as in d_E, the result is en; POSIX gives en too, although it begins with letters.
    const struct { const char* lcAll; const char* lcMessages; const char* lang; const char* code; } cas[] = {
        { "", "", "", "en" },
        { "", "", "de_DE.UTF-8", "de" },
        { "", "fr_CA", "de_DE.UTF-8", "fr" },
        { "it_IT@euro", "fr_CA", "de_DE.UTF-8", "it" },
        { "", "", "DE_de", "de" },
        { "", "", "pt.UTF-8", "pt" },
        { "", "", "sr@latin", "sr" },
        { "", "", "fil_PH", "fi" },
        { "", "", "ja", "ja" },
        { "", "", "C", "en" },
        { "", "", "C.UTF-8", "en" },
        { "", "", "POSIX", "en" },
        { "C", "", "de_DE", "en" },       // the first value set wins, even when it names none
        { "", "", "d", "en" },
        { "", "", "1x_YY", "en" },
        { "", "", "_DE", "en" },
        { "", "", "d_E", "en" },
        { "", "", "../x", "en" },
    };

    for (const auto& c : cas)
        EXPECT_EQ (plateforme::codeLangueSelon (c.lcAll, c.lcMessages, c.lang), c.code)
            << c.lcAll << " | " << c.lcMessages << " | " << c.lang;
}

TEST (CodeLangue, LitLEnvironnementSansToucherALaLocale)
{
    // A null locale only queries; the text is copied because later calls may overwrite it.
    const auto avant = juce::String (std::setlocale (LC_ALL, nullptr));
    const auto garder = [] (const char* nom) { const char* v = std::getenv (nom); return v ? juce::String (v) : juce::String(); };
    const auto lcAll = garder ("LC_ALL"), lcMessages = garder ("LC_MESSAGES"), lang = garder ("LANG");

    ::setenv ("LC_ALL", "", 1);
    ::unsetenv ("LC_MESSAGES");
    ::setenv ("LANG", "es_ES.UTF-8", 1);
    EXPECT_EQ (plateforme::codeLangue(), "es");

    ::setenv ("LC_MESSAGES", "nl_NL", 1);
    EXPECT_EQ (plateforme::codeLangue(), "nl");

    ::unsetenv ("LC_MESSAGES");
    ::unsetenv ("LANG");
    EXPECT_EQ (plateforme::codeLangue(), "en");

    EXPECT_EQ (juce::String (std::setlocale (LC_ALL, nullptr)), avant);

    // Empty also stands for unset here, so such a variable is removed.
    for (const auto& [nom, valeur] : { std::pair { "LC_ALL", lcAll }, { "LC_MESSAGES", lcMessages }, { "LANG", lang } })
        valeur.isEmpty() ? ::unsetenv (nom) : ::setenv (nom, valeur.toRawUTF8(), 1);
}
