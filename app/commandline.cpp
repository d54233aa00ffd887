/*
 * Turns the arguments, without the program's name, into one Request and builds the texts main
 * prints for it. parse walks the list once. Help and version end it at once, --restore-reminder
 * sets reminderOnly, and Qt's options are checked against the tables and passed over, with only
 * the -display value kept. The first argument that fits none of these ends parsing with
 * Action::Refuse and a problem text, which refusal wraps into the message for standard error.
 * usage, refusal and version only build texts and share no state with parse.
 */
#include "app/commandline.h"

#include <algorithm>
#include <array>

namespace CommandLine {

namespace {

// Qt's options as QGuiApplication, QApplication and the X11 and Wayland
// platforms take them, with one dash or two.
constexpr std::array qtOptionsWithValue{
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "geometry",
    "qwindowtitle",
    "title",
    "qwindowicon",
    "icon",
    "session",
    "display",
    "name",
    "visual",
    "style",
    "stylesheet",
    "qmljsdebugger",
};
// Qt reads "NAME=VALUE" for these alone; every other option's value is the
// next argument.
constexpr std::array qtOptionsWithJoinedValue{"style", "stylesheet"};
// These options take no value. Written with "=value" they match no other table, so they are
// refused as unknown.
constexpr std::array qtFlags{"reverse", "widgetcount", "nograb", "dograb", "sync", "testability", "cmap"};

// The name must match one entry exactly, case included. The array's size is deduced, so each table
// can have its own length.
template <std::size_t count> bool isOneOf(const QString& name, const std::array<const char*, count>& names)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const char* known) { return name == QLatin1String(known); });
}

// The option's name without its dashes and any "=value".
QString optionName(const QString& argument)
{
    // Two leading dashes are dropped when there are two, one otherwise, then everything from the
    // first '=' on: "--style=fusion" gives "style", and "-display" gives "display".
    const QString bare = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    return bare.section(u'=', 0, 0);
}

Request refused(const QString& problem)
{
    return {Action::Refuse, problem, std::nullopt};
}

} // namespace

// Arguments are checked in order and the first decisive one wins: ["--bogus", "--help"] is
// refused, while ["--help", "--bogus"] asks for help. An empty list gives a Request with its
// defaults, Action::Run.
Request parse(const QStringList& arguments)
{
    Request request;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help"))
            return {Action::Help, QString(), std::nullopt};
        if (argument == QLatin1String("-v") || argument == QLatin1String("--version"))
            return {Action::Version, QString(), std::nullopt};
        // Matched only exactly; "--restore-reminder=x" goes on to the option checks and is refused
        // as unknown.
        if (argument == QLatin1String("--restore-reminder")) {
            request.reminderOnly = true;
            continue;
        }
        // Refuses an empty argument, a lone "-" and anything that does not start with a dash.
        if (!argument.startsWith(u'-') || argument.size() < 2)
            return refused(QStringLiteral("unexpected argument '%1'").arg(argument));
        const QString name = optionName(argument);
        if (isOneOf(name, qtFlags) && !argument.contains(u'='))
            continue;
        if (!isOneOf(name, qtOptionsWithValue))
            return refused(QStringLiteral("unknown option '%1'").arg(argument));
        QString value;
        if (argument.contains(u'=')) {
            if (!isOneOf(name, qtOptionsWithJoinedValue))
                return refused(QStringLiteral("option '%1' takes its value as the next argument")
                                   .arg(argument.section(u'=', 0, 0)));
            // Everything after the first '=' is the value, further '=' included: "-style=a=b"
            // gives "a=b".
            value = argument.section(u'=', 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like: "-display --help" names "--help"
            // as the display and does not ask for help.
            value = arguments[++i];
        } else {
            return refused(QStringLiteral("option '%1' needs a value").arg(argument));
        }
        // Only the display's value is kept. Given twice, the later -display wins; every other
        // value is dropped once it passes the checks.
        if (name == QLatin1String("display"))
            request.display = value;
    }
    return request;
}

QString usage()
{
    return QStringLiteral("Usage: tesvorclock [OPTION]...\n"
                          "A desktop clock that shows the time or the date, with a reminder that\n"
                          "beeps and shows its message at the minute it is set for.\n"
                          "\n"
                          "The program needs a graphical session (X11 or Wayland). A second start\n"
                          "shows the clock of the program already running and ends. The program\n"
                          "runs while any of its windows is open, an armed reminder's hidden window\n"
                          "included; it ends when the last one is closed.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help       show this help and end\n"
                          "  -v, --version    show the version and end\n"
                          "      --restore-reminder\n"
                          "                   restore the kept reminder without opening the clock,\n"
                          "                   or end at once when none is kept\n"
                          "\n"
                          "Qt's own options, such as -platform NAME, -display DISPLAY or -style STYLE,\n"
                          "are passed on to Qt.\n"
                          "\n"
                          "Files:\n"
                          "The display's colours are kept in pref.ini beside the program. Where the\n"
                          "user may not write that folder, as in an install for all users, the\n"
                          "colours chosen are saved to $XDG_CONFIG_HOME/tesvorclock/pref.ini\n"
                          "(~/.config/tesvorclock/pref.ini), which is read in its place when it\n"
                          "exists; the shared file is then /etc/tesvorclock/pref.ini (for an install\n"
                          "into /usr, as the Debian package's). An armed reminder is kept in\n"
                          "$XDG_STATE_HOME/tesvorclock/reminder.json (~/.local/state/tesvorclock/)\n"
                          "until its box is dismissed, so that the next start restores it; meanwhile\n"
                          "$XDG_CONFIG_HOME/autostart/org.example.tesvorclock.reminder.desktop\n"
                          "starts the program at login with --restore-reminder, unless the user's\n"
                          "own autostart entry for the clock starts it anyway.\n"
                          "\n"
                          "Report bugs to <tesvorclock@example.org>.\n");
}

QString refusal(const QString& problem)
{
    return QStringLiteral("tesvorclock: %1\nTry 'tesvorclock --help' for more information.\n").arg(problem);
}

QString version()
{
    // QStringLiteral needs a string literal, so TESVOR_VERSION has to expand to one.
    return QStringLiteral("tesvorclock (TesvorClock) %1\n").arg(QStringLiteral(TESVOR_VERSION));
}

} // namespace CommandLine
