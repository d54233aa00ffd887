#pragma once

#include <QString>

// The Help window's text, the titles that carry the program's version, and
// the author lines of the Help and About windows.
namespace HelpText {

inline const QString contactAddress = QStringLiteral("tesvorclock@example.org");

QString helpText();
// "TesvorClock   v 1.0 " and "Version 1.0", with the version the build gives.
QString helpTitle();
QString aboutVersion();
QString helpAuthorLine();
QString aboutAuthorLine();

} // namespace HelpText
