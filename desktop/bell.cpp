#include "desktop/bell.h"

#include <QApplication>
#include <QTimer>

#include <canberra.h>
#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>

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
    using Report = std::function<void(quint64 ring, bool heard)>;

    Queue(Sound sound, Report report, QObject* receiver)
        : sound(std::move(sound))
        , report(std::move(report))
        , receiver(receiver)
    {
    }

    Sound sound;
    Report report;
    QObject* receiver;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<quint64> rings;
    // Rings that sounded by the fallback while they waited: too late to play.
    std::set<quint64> givenUp;
    bool closing = false;
    bool finished = false;
};

Bell::Bell()
    : Bell([theme = std::make_shared<ThemeBell>()] { return theme->play(); }, [] { QApplication::beep(); })
{
}

Bell::Bell(Sound sound, Fallback fallback, std::chrono::milliseconds confirmWait)
    : queue(std::make_shared<Queue>(
        std::move(sound), [this](quint64 ring, bool heard) { heardOrNot(ring, heard); }, &receiver))
    , fallback(std::move(fallback))
    , waitForConfirmation(confirmWait)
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
    const quint64 ring = ++lastRing;
    auto* deadline = new QTimer(&receiver);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, &receiver, [this, ring] { unconfirmed(ring); });
    deadline->start(waitForConfirmation);
    unsettled.emplace(ring, deadline);
    {
        const std::lock_guard lock(queue->mutex);
        queue->rings.push_back(ring);
    }
    queue->changed.notify_all();
    // Started at the first ring, so that a run without a beep has no thread more.
    if (!thread.joinable())
        thread = std::thread(serve, queue);
}

void Bell::heardOrNot(quint64 ring, bool heard)
{
    {
        const std::lock_guard lock(queue->mutex);
        queue->givenUp.erase(ring);
    }
    const auto waiting = unsettled.find(ring);
    if (waiting == unsettled.end())
        return;
    delete waiting->second;
    unsettled.erase(waiting);
    if (!heard)
        fallback();
}

void Bell::unconfirmed(quint64 ring)
{
    const auto waiting = unsettled.find(ring);
    if (waiting == unsettled.end())
        return;
    waiting->second->deleteLater();
    unsettled.erase(waiting);
    {
        const std::lock_guard lock(queue->mutex);
        queue->givenUp.insert(ring);
    }
    fallback();
}

void Bell::serve(const std::shared_ptr<Queue>& queue)
{
    std::unique_lock lock(queue->mutex);
    while (true) {
        queue->changed.wait(lock, [&] { return queue->closing || !queue->rings.empty(); });
        if (queue->closing)
            break;
        const quint64 ring = queue->rings.front();
        queue->rings.pop_front();
        if (queue->givenUp.erase(ring) > 0)
            continue;
        lock.unlock();
        const bool heard = queue->sound();
        lock.lock();
        // The receiver is gone once the bell is closing.
        if (!queue->closing)
            QMetaObject::invokeMethod(
                queue->receiver, [report = queue->report, ring, heard] { report(ring, heard); },
                Qt::QueuedConnection);
    }
    queue->finished = true;
    queue->changed.notify_all();
}
