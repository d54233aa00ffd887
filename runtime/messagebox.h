#pragma once

#include "runtime/platform.h"

// Modal, OK only, in front of every window; the prompt is plain text. The
// box lies inside the available area of its screen, title bar included: a
// prompt too long for a plain box is shown whole in a scrolling text area.
// An unasked box lets no key of its first second dismiss it.
void showMessageBox(const QString& prompt, const QString& title, BoxIcon icon, BoxArrival arrival);
