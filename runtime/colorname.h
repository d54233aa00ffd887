#pragma once

#include <QColor>
#include <QString>

namespace ColorName {

// What a person calls the colour, in plain words: "black", "dark red",
// "light blue", "greyish green", "brown". Near colours may share a name.
QString of(const QColor& color);

} // namespace ColorName
