/*
 * Declares the clock window: a label that shows the time or the date, a per-second timer, three
 * push buttons, a popup menu with three items and a common colour dialog. The background and text
 * colours live in BackClr and ForeClr and are moved to and from a preferences location as
 * DisplayColors. Mouse presses on the form and on the label each have their own handler taking the
 * pressed button.
 */
#pragma once

#include "runtime/commondialog.h"
#include "runtime/form.h"
#include "settings/preferences.h"

#include <QFont>
#include <QVariant>

#include <optional>

namespace Accessibility {
class Announcer;
}
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class SecondTimer;

// The clock window: the time or the date in a framed display, the two
// colour commands, the mode button and the popup menu.
class Form1 : public Form {
    Q_OBJECT

public:
    static constexpr const char* windowName = "Form1";
    // In time mode the caption reads "Date" and in date mode "Time", so each caption names the
    // other mode.
    static inline const QString timeModeCaption = QStringLiteral("Date");
    static inline const QString dateModeCaption = QStringLiteral("Time");

    explicit Form1(Runtime& runtime);

    void Form_Load() override;
    void Timer1_Timer();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Form_MouseDown(Qt::MouseButton Button);
    void Label1_MouseDown(Qt::MouseButton Button);
    void mnuTesvorItem_Click();
    void mnuHelpItem_Click();
    void mnuAboutItem_Click();

    QLabel* Label1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    SecondTimer* Timer1;
    CommonDialog CommonDialog1;
    QMenu* mnuPopUp;
    QAction* mnuTesvorItem;
    QAction* mnuHelpItem;
    QAction* mnuAboutItem;

    // The display colours as read from pref.ini or chosen since.
    QVariant BackClr;
    QVariant ForeClr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildDisplay();
    QPushButton* buildButton(const QString& caption, const QString& tooltip, int left, int width,
                             qint32 face);
    void buildMenu();
    void showPopupOnRightButton(Qt::MouseButton button);
    void showPopupAtDisplay();
    void showOnDisplay(const QString& text);
    // Writes the chosen colour back into stored; the role picks which palette colour of the
    // display it sets.
    void chooseDisplayColor(QVariant& stored, QPalette::ColorRole role);
    Preferences::DisplayColors readPreferences() const;
    void savePreferences();
    QString currentTimeText() const;

    QFont designFont;
    std::optional<QFont> timeFont;
    std::optional<QFont> dateFont;
    QWidget* displayFocus;
    Accessibility::Announcer* modeAnnouncer;
    Preferences::Location preferences;
};
