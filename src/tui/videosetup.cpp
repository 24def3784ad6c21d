/*
 * Fills the video globals from platform calls; QueryVideoState runs DetectAdapter first because
 * its result decides whether the row count is asked for or taken as 25.
 */
#include "tui/videosetup.h"

#include "platform/machine.h"

bool EgaVgaPresent = false;
uint8_t VideoMode = 3;
uint8_t ScreenCols = 80;
uint8_t ScreenRows = 25;
uint8_t DisplayPage = 0;

void DetectAdapter() {
    EgaVgaPresent = false;
    if (platform::readDisplayCombination() == 0x1A) {
        EgaVgaPresent = true;
        return;
    }
    if (platform::egaInformation() != 0) EgaVgaPresent = true;
}

void QueryVideoState() {
    DetectAdapter();
    platform::VideoState v = platform::getVideoMode();
    VideoMode = v.mode;
    ScreenCols = v.columns;
    DisplayPage = v.page;
    // The font call gives the last row counted from 0, so 24 means 25 rows.
    ScreenRows = (EgaVgaPresent && VideoMode != 7) ? static_cast<uint8_t>(platform::fontLastRow() + 1) : 25;
}

void ResetVideoSetup() {
    EgaVgaPresent = false;
    VideoMode = 3;
    ScreenCols = 80;
    ScreenRows = 25;
    DisplayPage = 0;
}
