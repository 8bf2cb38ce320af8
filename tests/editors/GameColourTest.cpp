#include "editors/game/GameColour.h"

#include <gtest/gtest.h>

// New art snaps the mean of many pixels, which falls between whole values:
// the fraction decides, and only an exact midpoint goes to the lower step.
TEST(GameColour, AMeanSnapsToTheStepShownNearestIt)
{
    struct Case {
        double value;
        int step;
    };
    // Steps 0, 1 show as 0, 8; steps 15, 16 as 123, 132; steps 30, 31 as 247, 255.
    for (const Case c : {Case{3.99, 0}, Case{4.0, 0}, Case{4.01, 1}, Case{127.49, 15}, Case{127.5, 15},
                         Case{127.51, 16}, Case{250.99, 30}, Case{251.0, 30}, Case{251.01, 31}, Case{-3.5, 0},
                         Case{300.0, 31}})
        EXPECT_EQ(NearestStep(c.value), c.step) << c.value;
}
