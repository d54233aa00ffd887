#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>

class QTimer;

// The system beep: the sound theme's bell through the user's sound server,
// played on a thread of its own so that the user-interface thread never
// waits on the server; the X bell where no sound is heard, or where the
// server has not confirmed the sound within a second. No beep is lost: each
// ring sounds one way or the other, a server that hangs included.
class Bell {
public:
    static constexpr std::chrono::milliseconds confirmWait{1000};

    // Plays one sound and tells whether it was heard; runs on the bell's thread.
    using Sound = std::function<bool()>;
    // Runs on the user-interface thread when a sound was not heard.
    using Fallback = std::function<void()>;

    // The sound theme's "bell" event through libcanberra, loaded at the
    // first ring; QApplication::beep() as the fallback.
    Bell();
    Bell(Sound sound, Fallback fallback, std::chrono::milliseconds confirmWait = Bell::confirmWait);
    ~Bell();
    Bell(const Bell&) = delete;
    Bell& operator=(const Bell&) = delete;

    // Returns at once; the sound follows on the bell's thread.
    void ring();

private:
    struct Queue;
    static void serve(const std::shared_ptr<Queue>& queue);
    // On the user-interface thread: what became of a ring.
    void heardOrNot(quint64 ring, bool heard);
    void unconfirmed(quint64 ring);

    // Takes what the bell's thread hands to the user-interface thread.
    QObject receiver;
    std::shared_ptr<Queue> queue;
    std::thread thread;
    Fallback fallback;
    std::chrono::milliseconds waitForConfirmation;
    quint64 lastRing = 0;
    // The rings whose sound is not yet confirmed, each with its deadline.
    std::map<quint64, QTimer*> unsettled;
};
