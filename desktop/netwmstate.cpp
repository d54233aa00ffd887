/*
 * Reads and writes window-manager properties on Qt's own X connection. One function adds the
 * skip-taskbar and skip-pager states to a window's _NET_WM_STATE list. The other asks the window
 * manager to move a shown window to the desktop in view. Both read properties through the two
 * helpers here, which turn a missing or mistyped property into nothing. Both flush, so their
 * request leaves at once, and without an xcb connection both return before touching the window.
 */
#include "desktop/netwmstate.h"

#include "desktop/x11.h"

#include <QWidget>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using X11::atom;
using X11::ReplyPointer;

// One 32-bit CARDINAL, or nothing when the property is absent, of another type or format, or
// shorter than four bytes; the value length is counted in bytes, hence the sizeof check.
std::optional<uint32_t> cardinal(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    const ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32
        || xcb_get_property_value_length(reply.get()) < int(sizeof(uint32_t)))
        return std::nullopt;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

std::vector<xcb_atom_t> atomList(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    // The request's length is counted in 32-bit units, so at most 64 atoms are read from offset 0.
    constexpr uint32_t enoughAtoms = 64;
    const ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, enoughAtoms),
        nullptr));
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return {};
    const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The byte length divided by the atom size gives the count, so an absent property yields an
    // empty list.
    return {first, first + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t)};
}

} // namespace

namespace NetWmState {

void skipTaskbarAndPager(QWidget& window)
{
    xcb_connection_t* connection = X11::connection();
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    // The window's own states stay: Qt merges its states into the list
    // it finds on the window before it maps it, and so do we.
    std::vector<xcb_atom_t> states = atomList(connection, id, state);
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t wanted = atom(connection, name);
        if (std::find(states.cbegin(), states.cend(), wanted) == states.cend())
            states.push_back(wanted);
    }
    // REPLACE writes back the whole merged list, old states first and the added ones after them.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
    xcb_flush(connection);
}

void moveToCurrentDesktop(QWidget& window)
{
    xcb_connection_t* connection = X11::connection();
    if (!connection || !window.isVisible())
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t desktopAtom = atom(connection, "_NET_WM_DESKTOP");
    const auto current = cardinal(connection, root, atom(connection, "_NET_CURRENT_DESKTOP"));
    const auto desktop = cardinal(connection, id, desktopAtom);
    // A window on this value shows on every desktop, so it is left alone.
    constexpr uint32_t everyDesktop = 0xFFFFFFFF;
    if (!current || !desktop || *desktop == *current || *desktop == everyDesktop)
        return;
    // The second data word is the request's source indication, with 1 marking an application. With
    // the window on desktop 2 and desktop 0 in view, the message carries 0 and 1.
    constexpr uint32_t fromApplication = 1;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = desktopAtom;
    message.data.data32[0] = *current;
    message.data.data32[1] = fromApplication;
    // Sent to the root with the substructure masks, so that the window manager, which selects them
    // there, receives the request.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace NetWmState
