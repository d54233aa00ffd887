#pragma once

#include <QString>

#include <stdexcept>

// A failure that the runtime reports to the user in its error box.
class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(const QString& message)
        : std::runtime_error(message.toStdString())
        , text(message)
    {
    }

    const QString& message() const { return text; }

private:
    QString text;
};
