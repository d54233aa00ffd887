#pragma once

// What the program's windows tell a screen reader.
namespace Accessibility {

// Exposes every window of the program as a frame named by its title, rather
// than as a nameless filler. Installing it again does nothing.
void install();

} // namespace Accessibility
