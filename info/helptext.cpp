/*
 * Builds the fixed texts of the Help and About windows from string literals, filling in the
 * version macro the build defines where a title shows it. Each function returns a new QString and
 * keeps no state, so the windows may call them in any order.
 */
#include "info/helptext.h"

namespace HelpText {

// The three paragraphs always come in this order: usage, terms, then contact.
QString helpText()
{
    const QString usage = QStringLiteral(
        "Electronic Date/Time Clock with Background and Fore color change options, plus Alarm "
        "Reminder (put cursor on Time screen).  After setting the Alarm Time (and the message) , "
        "you can work on anything you like. When the preset time comes, your message will pop up "
        "on the screen (even if you quit the program !!)");
    const QString terms = QStringLiteral(
        "TesvorClock is free to use, copy and share for any purpose. It comes with no warranty of "
        "any kind; its authors accept no liability for a missed reminder or any loss its use may "
        "cause.");
    const QString contact = QStringLiteral(
        "Questions, bug reports and ideas are welcome: please write to the e-mail address above !! ");
    // The blank runs push each paragraph onto a line of its own when the
    // label wraps the text.
    return usage + QString(18, u' ') + terms + QString(17, u' ') + contact;
}

QString helpTitle()
{
    return QStringLiteral("TesvorClock   v %1 ").arg(QStringLiteral(TESVOR_VERSION));
}

QString aboutVersion()
{
    return QStringLiteral("Version %1").arg(QStringLiteral(TESVOR_VERSION));
}

QString helpAuthorLine()
{
    // Uses the address declared in the header, so this line and any other user of contactAddress
    // spell it the same way.
    return QStringLiteral("The TesvorClock authors, ") + contactAddress;
}

QString aboutAuthorLine()
{
    return QStringLiteral("2026, the TesvorClock authors");
}

} // namespace HelpText
