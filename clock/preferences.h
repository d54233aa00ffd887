#pragma once

#include "runtime/runtimeerror.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

// pref.ini beside the program: one line "<background>,<text>" CR LF, both
// colour values in plain decimal.
namespace Preferences {

struct DisplayColors {
    qint32 background;
    qint32 text;

    bool operator==(const DisplayColors&) const = default;
};

// What is wrong with the content, without the file's name.
class FormatError : public RuntimeError {
public:
    using RuntimeError::RuntimeError;
};

QString path(const QString& programDirectory);

// Throws FormatError unless the content, the whole file, yields two colour
// values. A leading UTF-8 byte-order mark is skipped.
DisplayColors parse(QByteArrayView content);

// The line that write() puts in the file.
QByteArray line(const QVariant& background, const QVariant& text);

// Only the beginning of the file is read; values that run past it are
// refused rather than used cut.
constexpr qsizetype readLimit = 64 * 1024;

// Throw RuntimeError with a message naming the file and what is wrong;
// the file itself is read and saved with the care of SmallFile.
DisplayColors read(const QString& filePath);
void write(const QString& filePath, const QVariant& background, const QVariant& text);

} // namespace Preferences
