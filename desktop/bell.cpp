#include "desktop/bell.h"

#include <QApplication>

#include <canberra.h>
#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// A bell sound lasts a fraction of a second; a sound server that does not
// answer holds the bell's thread for half a minute, and the program's end
// must not wait for that.
constexpr std::chrono::seconds endOfProgramWait{1};

// libcanberra, opened at the first ring: most runs never beep, and the
// library with its sound server client would cost every start time and
// memory. It stays loaded: its sound server client keeps threads and
// process-wide state that do not survive an unload.
class ThemeBell {
public:
    ThemeBell() = default;
    ThemeBell(const ThemeBell&) = delete;
    ThemeBell& operator=(const ThemeBell&) = delete;
    ~ThemeBell()
    {
        if (context)
            destroyContext(context);
    }

    bool play()
    {
        if (!context && !openContext())
            return false;
        if (playEvent(context, 0, CA_PROP_EVENT_ID, "bell", nullptr) == CA_SUCCESS)
            return true;
        // A server that went away leaves the context unusable: the next
        // ring starts afresh and finds a server that came back.
        destroyContext(context);
        context = nullptr;
        return false;
    }

private:
    bool openContext()
    {
        if (!loaded && !load())
            return false;
        if (createContext(&context) != CA_SUCCESS) {
            context = nullptr;
            return false;
        }
        changeProps(context, CA_PROP_APPLICATION_NAME, "TesvorClock", nullptr);
        return true;
    }

    bool load()
    {
        if (loadTried)
            return false;
        loadTried = true;
        void* library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return false;
        loaded = resolve(library, "ca_context_create", createContext)
                 && resolve(library, "ca_context_change_props", changeProps)
                 && resolve(library, "ca_context_play", playEvent)
                 && resolve(library, "ca_context_destroy", destroyContext);
        return loaded;
    }

    template <class Function> static bool resolve(void* library, const char* name, Function& function)
    {
        function = reinterpret_cast<Function>(dlsym(library, name));
        return function != nullptr;
    }

    decltype(&ca_context_create) createContext = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_play) playEvent = nullptr;
    decltype(&ca_context_destroy) destroyContext = nullptr;
    bool loadTried = false;
    bool loaded = false;
    ca_context* context = nullptr;
};

} // namespace

// Shared by the bell and its thread, which may outlive the bell at the
// program's end.
struct Bell::Queue {
    Queue(Sound sound, Fallback fallback, QObject* receiver)
        : sound(std::move(sound))
        , fallback(std::move(fallback))
        , receiver(receiver)
    {
    }

    Sound sound;
    Fallback fallback;
    QObject* receiver;
    std::mutex mutex;
    std::condition_variable changed;
    int rings = 0;
    bool closing = false;
    bool finished = false;
};

Bell::Bell()
    : Bell([theme = std::make_shared<ThemeBell>()] { return theme->play(); }, [] { QApplication::beep(); })
{
}

Bell::Bell(Sound sound, Fallback fallback)
    : queue(std::make_shared<Queue>(std::move(sound), std::move(fallback), &receiver))
{
}

Bell::~Bell()
{
    if (!thread.joinable())
        return;
    std::unique_lock lock(queue->mutex);
    queue->closing = true;
    queue->changed.notify_all();
    const bool finished = queue->changed.wait_for(lock, endOfProgramWait, [this] { return queue->finished; });
    lock.unlock();
    if (finished)
        thread.join();
    else
        thread.detach();
}

void Bell::ring()
{
    {
        const std::lock_guard lock(queue->mutex);
        ++queue->rings;
    }
    queue->changed.notify_all();
    // Started at the first ring, so that a run without a beep has no thread more.
    if (!thread.joinable())
        thread = std::thread(serve, queue);
}

void Bell::serve(const std::shared_ptr<Queue>& queue)
{
    std::unique_lock lock(queue->mutex);
    while (true) {
        queue->changed.wait(lock, [&] { return queue->closing || queue->rings > 0; });
        if (queue->closing)
            break;
        --queue->rings;
        lock.unlock();
        const bool heard = queue->sound();
        lock.lock();
        // The receiver is gone once the bell is closing.
        if (!heard && !queue->closing)
            QMetaObject::invokeMethod(queue->receiver, queue->fallback, Qt::QueuedConnection);
    }
    queue->finished = true;
    queue->changed.notify_all();
}
