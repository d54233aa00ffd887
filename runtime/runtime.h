#pragma once

#include "desktop/deferredclose.h"
#include "files/runtimeerror.h"
#include "regional/timetexts.h"
#include "runtime/form.h"
#include "runtime/platform.h"
#include "runtime/secondtimer.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>

#include <memory>

// Where the program keeps its files.
struct Folders {
    QString program; // the executable's folder, which holds pref.ini
    QString config;  // the user's settings of the program: their own pref.ini
    QString state;   // the user's folder for what must outlive a run: the armed reminder
    // The user's autostart folder, where a kept reminder's entry starts the
    // program at login; none, and nothing is written there.
    QString autostart;
    QString executable; // the program itself, which that entry starts
};

// The services every window rests on: one instance per window name, the
// program's lifetime, the failure report, time texts and the platform.
class Runtime : public QObject {
    Q_OBJECT

public:
    Runtime(Platform& platform, const QLocale& locale, Folders folders);
    ~Runtime() override;

    // Builds the window from its design and runs its load handler, unless
    // a window of that name is loaded already.
    template <class W> W& load();
    // Loads the window if needed and shows it modeless, in front.
    template <class W> W& show();
    template <class W> W* find() const { return static_cast<W*>(loadedWindow(QLatin1String(W::windowName))); }
    // Shows the start-up window; a failure while loading it is reported and
    // leaves nothing loaded.
    template <class W> bool start();

    void unload(Form& window);
    bool isLoaded(const QString& name) const { return loadedWindow(name) != nullptr; }
    qsizetype loadedCount() const { return windows.size(); }

    // Every modal wait of a window (box, colour dialog, popup menu) goes
    // through here, so that a window unloaded meanwhile outlives the wait.
    Platform& platform() const { return waits; }
    // The clock's reading of the tick being handled, if any; the clock
    // itself otherwise. One reading serves every window's tick.
    QDateTime now() const { return pulse.tickTime().value_or(desktop.now()); }
    // The one wake-up a second that every window's timer ticks on.
    SecondPulse& secondPulse() { return pulse; }
    const TimeTexts& timeTexts() const { return texts; }
    const Folders& folders() const { return places; }

    void messageBox(const QString& prompt, const QString& title, BoxArrival arrival = BoxArrival::Asked);
    // Shows the error in a modal box and on stderr; the caller decides
    // whether the program can go on.
    void reportFailure(const QString& message);

signals:
    // The program's last window has been unloaded: time to end.
    void lastWindowUnloaded();

private:
    // Counts the modal waits under way. Each runs an event loop of its own
    // inside a handler; a window deleted during one would be deleted under
    // the handler's feet, so its deletion waits until the last is over.
    class ModalWaits final : public Platform {
    public:
        ModalWaits(Runtime& runtime, Platform& desktop);

        QDateTime now() const override { return desktop.now(); }
        WallClockAlarm& alarm() override { return desktop.alarm(); }
        void messageBox(const QString& prompt, const QString& title, BoxIcon icon,
                        BoxArrival arrival) override;
        void beep() override { desktop.beep(); }
        std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial,
                                          bool withHelpButton) override;
        void popupMenu(QMenu& menu, std::optional<QPoint> position) override;

        bool underWay() const { return depth > 0; }

    private:
        class Wait;

        Runtime& runtime;
        Platform& desktop;
        int depth = 0;
    };

    Form* loadedWindow(const QString& name) const;
    void finishUnloads();
    void waitsOver();
    void registerWindow(Form& window);
    void showInFront(Form& window);

    Platform& desktop;
    mutable ModalWaits waits;
    TimeTexts texts;
    Folders places;
    SecondPulse pulse;
    QMap<QString, QPointer<Form>> windows;
    QList<QPointer<Form>> created;
    // Unloaded windows, kept from deletion while a modal wait runs: the wait
    // may still be inside one of them.
    QList<QPointer<Form>> unloadedNotYetDeleted;
    DeferredClose closesDuringWaits;
};

template <class W> W& Runtime::load()
{
    if (W* loaded = find<W>())
        return *loaded;
    auto window = std::make_unique<W>(*this);
    window->Form_Load();
    W& loaded = *window.release();
    registerWindow(loaded);
    return loaded;
}

template <class W> W& Runtime::show()
{
    W& window = load<W>();
    showInFront(window);
    return window;
}

template <class W> bool Runtime::start()
{
    try {
        show<W>();
        return true;
    } catch (const RuntimeError& error) {
        reportFailure(error.message());
        return false;
    }
}
