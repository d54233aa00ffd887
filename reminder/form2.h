#pragma once

#include "runtime/form.h"


class QLabel;
class QLineEdit;
class Reminder;
class WrappingTextEdit;
class QPushButton;
class SecondTimer;

// The reminder window: an alarm time and a message, armed by the go button;
// its timer is the alarm watch. The reminder itself, armed or not, is the
// model's; the window shows it and passes on what the user does.
class Form2 : public Form {
    Q_OBJECT

public:
    static constexpr const char* windowName = "Form2";
    static inline const QString reminderTitle = QStringLiteral("Reminder !!");
    static inline const QString warningTitle = QStringLiteral("You must Set the Timer !!");

    explicit Form2(Runtime& runtime);

    // Loads the window armed and hidden, as it was when the program last
    // ended, if it was armed then; a kept reminder that cannot be read is
    // reported and set aside.
    static void restoreSaved(Runtime& runtime);

    void Text1_Change();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Timer1_Timer();

    Reminder& reminder() const { return *model; }

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Image1;
    QLabel* Image2;
    QLineEdit* Text1;
    WrappingTextEdit* Text2;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
    SecondTimer* Timer1;

private:
    QLabel* buildLabel(const QString& caption, int left, int top, int width, int height);
    void buildTexts();
    QPushButton* buildPictureButton(const QIcon& picture, int left, int top, int width, int height);
    void buildButtons();
    void nameForScreenReaders();
    void warnAlarmTimeNotSet(const QString& prompt);
    QString alarmTimeHint() const;
    void follow(Reminder* reminder);

    Reminder* model = nullptr;
};
