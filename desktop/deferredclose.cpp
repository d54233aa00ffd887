#include "desktop/deferredclose.h"

#include <QApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

bool blockedByAModalWindow(const QWidget& window)
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != &window && !modal->isAncestorOf(&window);
}

} // namespace

DeferredClose::DeferredClose()
{
    // The offscreen platform answers to the X11 interface too, without a
    // connection: only windows of the xcb platform are X11 windows.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    xcb_connection_t* connection =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    protocols = atom(connection, "WM_PROTOCOLS");
    deleteWindow = atom(connection, "WM_DELETE_WINDOW");
    qApp->installNativeEventFilter(this);
}

DeferredClose::~DeferredClose()
{
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

QList<QPointer<QWidget>> DeferredClose::take()
{
    return std::exchange(requests, {});
}

bool DeferredClose::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (protocols == XCB_ATOM_NONE || client->type != protocols || client->format != 32
        || client->data.data32[0] != deleteWindow)
        return false;
    QWidget* window = QWidget::find(client->window);
    if (!window || !window->isWindow() || !blockedByAModalWindow(*window))
        return false;
    if (!requests.contains(window))
        requests.append(window);
    return true;
}
