#include "reminder/form2.h"

#include "desktop/accessibility.h"
#include "regional/digits.h"
#include "reminder/duemoment.h"
#include "reminder/savedreminder.h"
#include "resources/pictures.h"
#include "runtime/colorvalue.h"
#include "runtime/designcolors.h"
#include "runtime/graphicalbutton.h"
#include "runtime/runtime.h"
#include "runtime/wrappingtextedit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int pictureButtonSize = 615;
constexpr int pictureButtonTop = 1920;

} // namespace

Form2::Form2(Runtime& runtime)
    : Form(runtime, {windowName, QStringLiteral(" Tesvor"), 4455, 2565, Taskbar::Hidden, DesignColor::teal,
                     Pictures::alarmClock()})
{
    Label1 = buildLabel(QStringLiteral("Rendezvous Reminder"), 720, 0, 3015, 255);
    Label1->setFont(Design::font(QStringLiteral("Arial"), 9.75, true, QFont::SansSerif));
    Image1 = Design::image(*this, Pictures::clock(), 720, 240);
    Image2 = Design::image(*this, Pictures::memo(), 2760, 240);
    Label3 = buildLabel(QStringLiteral("Message :"), 2280, 840, 1575, 255);
    Label3->setFont(Design::font(QStringLiteral("MS Sans Serif"), 9.75, true, QFont::SansSerif));
    Label2 = buildLabel(QStringLiteral("Set Alarm Time 00:00 to 23:59"), 480, 1080, 1215, 375);
    buildTexts();
    buildButtons();
    nameForScreenReaders();

    Timer1 = new SecondTimer(runtime.secondPulse(), this);
    connect(Timer1, &SecondTimer::timeout, this, &Form2::Timer1_Timer);
    keepInStateFolder();

    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    Text1->setFocus();
}

QLabel* Form2::buildLabel(const QString& caption, int left, int top, int width, int height)
{
    QLabel* label = Design::label(*this, caption, left, top, width, height);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void Form2::buildTexts()
{
    Text2 = new WrappingTextEdit(this);
    Design::place(*Text2, 1920, 1080, 2295, 735);
    Text2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text2->setTabChangesFocus(true);
    Design::setPaletteColor(*Text2, QPalette::Base, ColorValue::tooltipBackground);

    Text1 = new QLineEdit(this);
    Design::place(*Text1, 480, 1560, 1095, 285);
    Text1->setMaxLength(5);
    Text1->setAlignment(Qt::AlignCenter);
    Design::setPaletteColor(*Text1, QPalette::Base, ColorValue::tooltipBackground);
    connect(Text1, &QLineEdit::textChanged, this, &Form2::Text1_Change);
}

QPushButton* Form2::buildPictureButton(const QIcon& picture, int left, int top, int width, int height)
{
    auto* button = new GraphicalButton(QString(), this);
    Design::place(*button, left, top, width, height);
    button->setIcon(picture);
    button->setIconSize(QSize(32, 32));
    button->setAutoDefault(false);
    return button;
}

void Form2::buildButtons()
{
    // Two hidden, disabled buttons only hold the pictures the go button
    // takes turns to show.
    Command4 = buildPictureButton(Pictures::go(), 120, 120, 375, 495);
    Command5 = buildPictureButton(Pictures::stop(), 120, 2040, 375, 495);
    for (QPushButton* store : {Command4, Command5}) {
        store->setEnabled(false);
        store->setFocusPolicy(Qt::NoFocus);
        store->hide();
    }

    Command1 =
        buildPictureButton(Command5->icon(), 720, pictureButtonTop, pictureButtonSize, pictureButtonSize);
    Command1->setToolTip(QStringLiteral("Go !!"));
    Command1->setFont(Design::font(QStringLiteral("MS Sans Serif"), 8.25, true, QFont::SansSerif));
    Command3 =
        buildPictureButton(Pictures::reset(), 1920, pictureButtonTop, pictureButtonSize, pictureButtonSize);
    Command3->setToolTip(QStringLiteral("Reset"));
    Command2 =
        buildPictureButton(Pictures::cancel(), 3600, pictureButtonTop, pictureButtonSize, pictureButtonSize);
    Command2->setToolTip(QStringLiteral("Cancel & Hide"));

    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form2::Command3_Click);
}

void Form2::nameForScreenReaders()
{
    // The labels beside the text boxes name them.
    Label2->setBuddy(Text1);
    Label3->setBuddy(Text2);
    // The picture buttons show no caption to read.
    Command1->setAccessibleName(QStringLiteral("Arm the reminder and hide the window"));
    Command3->setAccessibleName(QStringLiteral("Clear the alarm time and the message"));
    Command2->setAccessibleName(QStringLiteral("Close the reminder window"));
    Command4->setAccessibleName(QStringLiteral("Go picture store"));
    Command5->setAccessibleName(QStringLiteral("Stop picture store"));
    Image1->setAccessibleName(QStringLiteral("Clock picture"));
    Image2->setAccessibleName(QStringLiteral("Memo picture"));
}

void Form2::Text1_Change()
{
    if (!Text1->text().isEmpty())
        Command1->setIcon(Command4->icon());
    // Armed, the watch reads the alarm time afresh: an edit counts from now.
    // A time it can never match is nothing to keep.
    if (Timer1->isEnabled()) {
        watchFrom(runtime().now());
        dueMoment ? keepSoon() : forgetSaved();
    }
    // "9:30" becomes "09:30", "٩:٣٠" becomes "٠٩:٣٠"; the assignment comes
    // back here once, with five characters, and changes nothing more.
    const QString text = Text1->text();
    const qsizetype firstColon = text.indexOf(u':') + 1;
    if (firstColon == 2 && text.size() == 4)
        Text1->setText(Digits::zeroLike(text.front()) + text);
}

void Form2::Command1_Click()
{
    const QString alarmTime = Text1->text();
    if (alarmTime.isEmpty()) {
        warnAlarmTimeNotSet(Text2->toPlainText());
        return;
    }
    // Armed with a time the watch can never match, the hidden window would
    // keep the program running unseen for ever.
    if (!isReachableAlarmTime(alarmTime)) {
        warnAlarmTimeNotSet(alarmTimeHint());
        return;
    }
    hide();
    Timer1->setEnabled(true);
    watchFrom(runtime().now());
    keepForNextRun();
    // The window is gone: a screen reader says what was armed.
    Accessibility::announceOnHiding(
        *this, QStringLiteral("Reminder set for %1.")
                   .arg(runtime().timeTexts().shortTime(*runtime().timeTexts().fromHoursMinutes(alarmTime))));
}

bool Form2::isReachableAlarmTime(const QString& text) const
{
    return runtime().timeTexts().fromHoursMinutes(text).has_value();
}

void Form2::watchFrom(const QDateTime& moment)
{
    const std::optional<QTime> alarm = runtime().timeTexts().fromHoursMinutes(Text1->text());
    dueMoment = alarm ? std::optional(DueMoment::after(moment.toMSecsSinceEpoch(), *alarm)) : std::nullopt;
}

QString Form2::alarmTimeHint() const
{
    const QString& separator = runtime().timeTexts().timeSeparator();
    return QStringLiteral("Type the alarm time as hh%1mm, from 00%1%2 to 23%1%3.")
        .arg(separator, QStringLiteral("00"), QStringLiteral("59"));
}

void Form2::warnAlarmTimeNotSet(const QString& prompt)
{
    runtime().messageBox(prompt, warningTitle);
    // Back in the window, the user fixes the alarm time.
    Text1->setFocus();
    runtime().platform().beep();
}

void Form2::Command2_Click()
{
    runtime().unload(*this);
}

void Form2::Command3_Click()
{
    Text1->setText(QString());
    Text2->setPlainText(QString());
    Command1->setIcon(Command5->icon());
}

void Form2::Timer1_Timer()
{
    // Ticks go on while the reminder box is open; one box per firing.
    if (reminderShowing)
        return;
    const QDateTime now = runtime().now();
    // Typed in the keyboard's own digits, the time still names its minute.
    // A minute that no tick saw (a suspend, a clock set forward, the hour
    // that summer time skips) is caught up at the first tick after it.
    const bool reads = Digits::sameTexts(Text1->text(), runtime().timeTexts().hoursMinutes(now.time()));
    const bool overdue = dueMoment && now.toMSecsSinceEpoch() >= *dueMoment;
    if (!reads && !overdue)
        return;
    runtime().platform().beep();
    reminderShowing = true;
    // A window closed while the box was open is deleted only once the box
    // is gone, and unloading it again does nothing.
    runtime().messageBox(reminderPrompt(now), reminderTitle, BoxArrival::Unasked);
    forgetSaved();
    Timer1->setEnabled(false);
    runtime().unload(*this);
}

QString Form2::reminderPrompt(const QDateTime& now) const
{
    constexpr qint64 lateAfterMsecs = 60 * 1000;
    const QString message = Text2->toPlainText();
    if (!dueMoment || now.toMSecsSinceEpoch() - *dueMoment <= lateAfterMsecs)
        return message;
    const QDateTime dueHere = QDateTime::fromMSecsSinceEpoch(*dueMoment);
    const TimeTexts& texts = runtime().timeTexts();
    QString note = QStringLiteral("This reminder was due at %1").arg(texts.shortTime(dueHere.time()));
    if (dueHere.date() != now.date())
        note += QStringLiteral(" on %1").arg(texts.shortDate(dueHere.date()));
    note += u'.';
    return message.isEmpty() ? note : message + QStringLiteral("\n\n") + note;
}

void Form2::keepInStateFolder()
{
    // Edits while armed are kept once the typing pauses, not at each key.
    constexpr int typingPause = 300; // ms
    keepTimer = new QTimer(this);
    keepTimer->setSingleShot(true);
    keepTimer->setInterval(typingPause);
    connect(keepTimer, &QTimer::timeout, this, &Form2::keepForNextRun);
    connect(Text2, &QPlainTextEdit::textChanged, this, [this] {
        if (Timer1->isEnabled())
            keepSoon();
    });
    // Cancelled, closed or unloaded, the reminder is gone for good.
    connect(this, &Form::unloaded, this, &Form2::forgetSaved);
}

QString Form2::savedPath() const
{
    return ReminderFile::path(runtime().folders().state);
}

void Form2::keepSoon()
{
    keepTimer->start();
}

// While armed with a time the watch can match, the reminder outlives the
// program; otherwise nothing of it is kept.
void Form2::keepForNextRun()
{
    keepTimer->stop();
    if (!Timer1->isEnabled() || !dueMoment) {
        forgetSaved();
        return;
    }
    try {
        ReminderFile::write(savedPath(), {Text1->text(), Text2->toPlainText(), *dueMoment});
    } catch (const RuntimeError& error) {
        runtime().reportFailure(
            error.message()
            + QStringLiteral(
                "\nThe reminder is armed, but if the program ends before it fires, it is lost."));
    }
}

void Form2::forgetSaved()
{
    keepTimer->stop();
    try {
        ReminderFile::remove(savedPath());
    } catch (const RuntimeError& error) {
        runtime().reportFailure(error.message());
    }
}

void Form2::restoreSaved(Runtime& runtime)
{
    const QString path = ReminderFile::path(runtime.folders().state);
    std::optional<SavedReminder> saved;
    try {
        saved = ReminderFile::read(path);
    } catch (const RuntimeError& error) {
        runtime.reportFailure(ReminderFile::setAsideMessage(path, error.message()));
        return;
    }
    if (!saved)
        return;
    auto& form = runtime.load<Form2>();
    form.Text1->setText(saved->alarmTime);
    form.Text2->setText(saved->message);
    form.Timer1->setEnabled(true);
    form.dueMoment = saved->due;
}
