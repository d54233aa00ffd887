#include "desktop/userfolders.h"

#include <QDir>

namespace UserFolders {

QString base(const QString& variable, const QString& home, const QString& fallbackUnderHome)
{
    // A relative path is no base folder: it would depend on the current one.
    if (QDir::isAbsolutePath(variable))
        return QDir::cleanPath(variable);
    return QDir(home).filePath(fallbackUnderHome);
}

QString stateHome()
{
    return base(qEnvironmentVariable("XDG_STATE_HOME"), QDir::homePath(), QStringLiteral(".local/state"));
}

QString configHome()
{
    return base(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath(), QStringLiteral(".config"));
}

} // namespace UserFolders
