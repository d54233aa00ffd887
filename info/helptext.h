#pragma once

#include <QString>

// The Help window's text and the author lines of the Help and About windows.
namespace HelpText {

inline const QString contactAddress = QStringLiteral("tesvorclock@example.org");

QString helpText();
QString helpAuthorLine();
QString aboutAuthorLine();

} // namespace HelpText
