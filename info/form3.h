#pragma once

#include "runtime/form.h"

class QLabel;

// The Help window: a few fixed sentences on the clock and the reminder.
class Form3 : public Form {
    Q_OBJECT

public:
    static constexpr const char* windowName = "Form3";

    explicit Form3(Runtime& runtime);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Image1;
};
