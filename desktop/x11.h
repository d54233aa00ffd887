#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// What the X11 parts of the desktop share: Qt's connection and atoms.
namespace X11 {

// Qt's connection to the X server; none unless the program runs on xcb.
// The offscreen platform answers to the X11 interface too, without a
// connection: only windows of the xcb platform are X11 windows.
xcb_connection_t* connection();

// The atom of that name, XCB_ATOM_NONE if the server gives none.
xcb_atom_t atom(xcb_connection_t* connection, const char* name);

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

// A reply of the server, which xcb leaves to the caller to free.
template <class Reply> using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

} // namespace X11
