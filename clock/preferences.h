#pragma once

#include "app/runtimeerror.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

// pref.ini beside the program: one line "<background>,<text>" CR LF, both
// colour values in plain decimal.
namespace Preferences {

struct DisplayColors {
    qint32 background;
    qint32 text;
};

// What is wrong with the content, without the file's name.
class FormatError : public RuntimeError {
public:
    using RuntimeError::RuntimeError;
};

QString path(const QString& programDirectory);

// Throws FormatError unless the content yields two colour values.
DisplayColors parse(QByteArrayView content);

// Throw RuntimeError with a message naming the file and what is wrong.
DisplayColors read(const QString& filePath);
void write(const QString& filePath, const QVariant& background, const QVariant& text);

} // namespace Preferences
