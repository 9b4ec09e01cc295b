#include <gtest/gtest.h>
#include "engine/OvrantAudioProcessor.h"

TEST (Processeur, Nom)
{
    OvrantAudioProcessor p;
    EXPECT_EQ (p.getName(), "Ovrant");
}
