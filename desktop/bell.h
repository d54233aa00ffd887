#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <thread>

// The system beep: the sound theme's bell through the user's sound server,
// played on a thread of its own so that the user-interface thread never
// waits on the server; the X bell where no sound is heard.
class Bell {
public:
    // Plays one sound and tells whether it was heard; runs on the bell's thread.
    using Sound = std::function<bool()>;
    // Runs on the user-interface thread when a sound was not heard.
    using Fallback = std::function<void()>;

    // The sound theme's "bell" event through libcanberra, loaded at the
    // first ring; QApplication::beep() as the fallback.
    Bell();
    Bell(Sound sound, Fallback fallback);
    ~Bell();
    Bell(const Bell&) = delete;
    Bell& operator=(const Bell&) = delete;

    // Returns at once; the sound follows on the bell's thread.
    void ring();

private:
    struct Queue;
    static void serve(const std::shared_ptr<Queue>& queue);

    // Takes the fallbacks that the bell's thread hands to the user-interface thread.
    QObject receiver;
    std::shared_ptr<Queue> queue;
    std::thread thread;
};
