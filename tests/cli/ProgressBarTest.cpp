// The progress bar's line fits the terminal, however wide, without wrapping.
#include "cli/ProgressBar.h"

#include <gtest/gtest.h>

TEST(ProgressLine, FitsEveryTerminalWidthAndShowsThePercentage)
{
    const std::string message = "Reducing colours of the picture";
    for (const int columns : {1, 5, 17, 18, 19, 30, 40, 49, 80, 132, 300}) {
        for (const int percent : {0, 7, 50, 100}) {
            const std::string line = ProgressLine(message, percent, columns);
            // At most columns - 1 characters, so the cursor never reaches the last column and the
            // terminal never wraps the line.
            EXPECT_LE(int(line.size()), columns - 1) << columns << " columns";
            // Below six columns there may be no room for the percentage, so it is checked only
            // from six up.
            if (columns >= 6) {
                EXPECT_NE(line.find(std::to_string(percent) + "%"), std::string::npos) << line;
            }
        }
    }
    // 31 + 2 + 40 + 1 + 5 = 79 characters: at 80 columns the bar is 40 wide, half filled at 50%,
    // and the percentage is padded to four places.
    EXPECT_EQ(ProgressLine(message, 50, 80), message + " [" + std::string(20, '#') + std::string(20, ' ') + "]  50%");
    EXPECT_EQ(ProgressLine(message, 100, 30), "Reducing co [##########] 100%") << "a narrow terminal cuts the message";
    // However wide the terminal, the bar never holds 51 or more '#'.
    EXPECT_EQ(ProgressLine(message, 100, 300).find(std::string(51, '#')), std::string::npos) << "the bar stays readable";
}
