#pragma once

#include <QString>

// The user's base folders of the XDG Base Directory rules.
namespace UserFolders {

// The folder the variable names when it holds an absolute path, otherwise
// the fallback under the home folder.
QString base(const QString& variable, const QString& home, const QString& fallbackUnderHome);

// $XDG_STATE_HOME, or ~/.local/state: what a program keeps between runs
// that is no setting of the user's.
QString stateHome();

// $XDG_CONFIG_HOME, or ~/.config: the user's settings.
QString configHome();

} // namespace UserFolders
