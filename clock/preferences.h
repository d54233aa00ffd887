#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <stdexcept>

// pref.ini beside the program: one line "<background>,<text>" CR LF, both
// colour values in plain decimal.
namespace Preferences {

struct DisplayColors {
    qint32 background;
    qint32 text;
};

// What is wrong with the content, without the file's name.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const QString& what)
        : std::runtime_error(what.toStdString()), text(what) {}
    const QString& reason() const { return text; }

private:
    QString text;
};

QString path(const QString& programDirectory);

// Throws FormatError unless the content yields two colour values.
DisplayColors parse(QByteArrayView content);

// Throw RuntimeError with a message naming the file and what is wrong.
DisplayColors read(const QString& filePath);
void write(const QString& filePath, const QVariant& background, const QVariant& text);

} // namespace Preferences
