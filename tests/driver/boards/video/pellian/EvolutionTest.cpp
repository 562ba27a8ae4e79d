// The evolution word of the NV memory, and its text.
#include "boards/video/pellian/BoardPellianQuelt.h"

#include <gtest/gtest.h>

namespace {

using Driver::CBoardPellianQuelt;

TEST(PellianEvolution, TurnsTheNvWordIntoALetterAndTwoNumbers)
{
    EXPECT_EQ(CBoardPellianQuelt::EvolutionText(0x410102), "A12");
    EXPECT_EQ(CBoardPellianQuelt::EvolutionText(0x420309), "B39");
    EXPECT_EQ(CBoardPellianQuelt::EvolutionWord("B34"), 0x420304u);
    EXPECT_EQ(CBoardPellianQuelt::EvolutionWord(CBoardPellianQuelt::EvolutionText(0x430000).c_str()),
              0x430000u);
}

} // namespace
