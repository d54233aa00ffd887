/*
 * Catches the window manager's close requests for a window that another modal window blocks, and
 * queues them. It keeps Qt from acting on them, so that take() can hand them over later.
 */
#include "desktop/deferredclose.h"

#include "desktop/x11.h"

#include <QApplication>

namespace {

// A modal inside the window, or the window itself, does not block it.
bool blockedByAModalWindow(const QWidget& window)
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != &window && !modal->isAncestorOf(&window);
}

} // namespace

DeferredClose::DeferredClose()
{
    xcb_connection_t* connection = X11::connection();
    if (!connection)
        return;
    protocols = X11::atom(connection, "WM_PROTOCOLS");
    deleteWindow = X11::atom(connection, "WM_DELETE_WINDOW");
    qApp->installNativeEventFilter(this);
}

DeferredClose::~DeferredClose()
{
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

QList<QPointer<QWidget>> DeferredClose::take()
{
    // Each request is handed over once; an entry reads null if its window was destroyed since.
    return std::exchange(requests, {});
}

bool DeferredClose::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Clears the bit that marks an event sent by another client, as the window manager's messages
    // are.
    if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (protocols == XCB_ATOM_NONE || client->type != protocols || client->format != 32
        || client->data.data32[0] != deleteWindow)
        return false;
    QWidget* window = QWidget::find(client->window);
    if (!window || !window->isWindow() || !blockedByAModalWindow(*window))
        return false;
    // Repeated close clicks queue the window once.
    if (!requests.contains(window))
        requests.append(window);
    return true;
}
