#pragma once

#include <QString>

#include <stdexcept>

// A failure told in words for the user to read; what() holds them in UTF-8.
// The file's failures and the runtime's errors are both of this shape.
class ErrorInWords : public std::runtime_error {
public:
    explicit ErrorInWords(const QString& words)
        : std::runtime_error(words.toStdString())
        , text(words)
    {
    }

    const QString& words() const { return text; }

private:
    QString text;
};
