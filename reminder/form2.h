#pragma once

#include "runtime/form.h"

#include <QDateTime>

#include <optional>

class QLabel;
class QLineEdit;
class WrappingTextEdit;
class QPushButton;
class QTimer;
class SecondTimer;

// The reminder window: an alarm time and a message, armed by the go button;
// its timer is the alarm watch.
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

    // Whether the watch can ever match the text: hh, the regional time
    // separator, mm, from 00 to 23 hours and 00 to 59 minutes, in digits
    // of any script.
    bool isReachableAlarmTime(const QString& text) const;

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
    // The due moment of the alarm time, for a watch that begins at the moment.
    void watchFrom(const QDateTime& moment);
    // The message, and below it when the reminder was due if it fires late.
    QString reminderPrompt(const QDateTime& now) const;
    void keepInStateFolder();
    QString savedPath() const;
    void keepSoon();
    void keepForNextRun();
    void forgetSaved();

    bool reminderShowing = false;
    // ms since the epoch; empty while the alarm time names no time.
    std::optional<qint64> dueMoment;
    QTimer* keepTimer;
};
