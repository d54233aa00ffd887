#pragma once

#include "runtime/form.h"

class QLabel;

// The About window: the program's name, version and authors.
class frmAbout : public Form {
    Q_OBJECT

public:
    static constexpr const char* windowName = "frmAbout";

    explicit frmAbout(Runtime& runtime);

    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* Label1;
};
