#pragma once

#include "files/errorinwords.h"

// A failure that the runtime reports to the user in its error box, the
// message whole.
class RuntimeError : public ErrorInWords {
public:
    using ErrorInWords::ErrorInWords;

    const QString& message() const { return words(); }
};
