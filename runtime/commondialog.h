#pragma once

#include <QtGlobal>

class Platform;
class QWidget;

// The colour dialog as the clock window uses it: set Flags, call
// ShowColor, read Color.
class CommonDialog {
public:
    // Flags of the colour dialog.
    static constexpr qint32 cdlCCRGBInit = 1;  // open with Color selected
    static constexpr qint32 cdlCCShowHelp = 8; // show a Help button

    CommonDialog(Platform& platform, QWidget* owner)
        : platform(platform)
        , owner(owner)
    {
    }

    // Modal. A confirmed choice lands in Color; a cancel leaves Color as
    // it was.
    bool ShowColor(); // true when the user confirmed a colour

    qint32 Flags = 0;
    qint32 Color = 0; // colour value 0x00BBGGRR

private:
    Platform& platform;
    QWidget* owner;
};
