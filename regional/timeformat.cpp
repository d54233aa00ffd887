/*
 * Turns a locale's time pattern into one for a clock that shows seconds. tokenize splits the
 * pattern into field tokens, each a run of one ASCII letter, and literal tokens, which are
 * unquoted text merged while adjacent. wallClock then drops the time zone field along with its
 * framing, turns day-period fields into the am/pm marker and trims outer blanks. join writes the
 * tokens back as a pattern. timeOfDay takes the long format when it already has hours, minutes and
 * seconds; otherwise it adds seconds to the short format, using the short format's own hour-minute
 * separator.
 */
#include "regional/timeformat.h"

#include <QList>

#include <algorithm>

namespace {

// A field's text is its pattern letters, as "HH" or "Ap"; a literal's text holds no quoting, so
// join must quote it again.
struct Token {
    QString text;
    bool field;
};

using Tokens = QList<Token>;

constexpr QChar quote = u'\'';

bool isPatternLetter(QChar c)
{
    return c.unicode() < 0x80 && c.isLetter();
}

bool isField(const Token& token, QStringView letters)
{
    // front() is safe only because every field token has at least one letter; literal tokens,
    // which may be empty, are turned away by token.field first.
    return token.field && letters.contains(token.text.front());
}

Tokens::const_iterator findField(const Tokens& tokens, QStringView letters)
{
    return std::find_if(tokens.cbegin(), tokens.cend(),
                        [letters](const Token& token) { return isField(token, letters); });
}

void appendLiteral(Tokens& tokens, const QString& text)
{
    // Adjacent literals merge, so all the text between two fields is one token: "'at' HH" gives
    // the literal "at " before the field.
    if (!tokens.isEmpty() && !tokens.back().field)
        tokens.back().text += text;
    else
        tokens.append({text, false});
}

// A quoted literal from the quote at `start`; "''" stands for one quote,
// inside quotes as well as outside.
qsizetype readQuoted(const QString& format, qsizetype start, QString& literal)
{
    // A quote right after the opening one is an escaped quote, not an empty quoted run: "''"
    // yields one quote and ends there.
    qsizetype i = start + 1;
    if (i < format.size() && format[i] == quote) {
        literal += quote;
        return i + 1;
    }
    while (i < format.size()) {
        if (format[i] == quote) {
            if (i + 1 < format.size() && format[i + 1] == quote) {
                literal += quote;
                i += 2;
                continue;
            }
            return i + 1;
        }
        literal += format[i++];
    }
    // An unclosed quote takes the rest of the format as literal text.
    return i;
}

// "AP", "Ap", "aP" and "ap" are one field of two letters; other fields
// repeat a letter.
qsizetype fieldLength(const QString& format, qsizetype start)
{
    // In "hh:mm ap" the a and p form one field of length 2, so the p is not read as a field of its
    // own.
    const QChar letter = format[start];
    if ((letter == u'A' || letter == u'a') && start + 1 < format.size()
        && (format[start + 1] == u'P' || format[start + 1] == u'p'))
        return 2;
    qsizetype end = start + 1;
    while (end < format.size() && format[end] == letter)
        ++end;
    return end - start;
}

Tokens tokenize(const QString& format)
{
    Tokens tokens;
    qsizetype i = 0;
    while (i < format.size()) {
        if (format[i] == quote) {
            QString literal;
            i = readQuoted(format, i, literal);
            appendLiteral(tokens, literal);
        } else if (isPatternLetter(format[i])) {
            const qsizetype length = fieldLength(format, i);
            tokens.append({format.mid(i, length), true});
            i += length;
        } else {
            appendLiteral(tokens, format[i++]);
        }
    }
    return tokens;
}

QString join(const Tokens& tokens)
{
    QString format;
    for (const Token& token : tokens) {
        // Each non-empty literal is quoted, even when it needs no quotes, with inner quotes
        // doubled; empty literals left by dropTimeZone or trimEnds are skipped.
        if (token.field)
            format += token.text;
        else if (!token.text.isEmpty())
            format += quote + QString(token.text).replace(quote, QStringLiteral("''")) + quote;
    }
    return format;
}

// Blanks, brackets and commas around a time zone only set it apart.
bool framesZone(QChar c)
{
    return c.isSpace() || c == u',' || c.category() == QChar::Punctuation_Open
           || c.category() == QChar::Punctuation_Close;
}

void dropLeading(QString& text, bool (*drop)(QChar))
{
    text.remove(0, std::find_if_not(text.begin(), text.end(), drop) - text.begin());
}

void dropTrailing(QString& text, bool (*drop)(QChar))
{
    text.truncate(std::find_if_not(text.rbegin(), text.rend(), drop).base() - text.begin());
}

bool isBlank(QChar c)
{
    return c.isSpace();
}

// Drops the zone with the blanks and brackets that only framed it. Between
// two fields, one blank still keeps them apart.
void dropTimeZone(Tokens& tokens)
{
    const auto zone = findField(tokens, u"t");
    if (zone == tokens.cend())
        return;
    qsizetype at = zone - tokens.cbegin();
    tokens.removeAt(at);
    // For "HH:mm:ss (t)", removing t empties the ")" after it here and the " (" before it next.
    // The two then merge into one empty literal, which join drops.
    if (at < tokens.size() && !tokens[at].field)
        dropLeading(tokens[at].text, framesZone);
    if (at > 0 && !tokens[at - 1].field) {
        dropTrailing(tokens[at - 1].text, framesZone);
        if (at < tokens.size() && !tokens[at].field)
            tokens[at - 1].text += tokens.takeAt(at).text;
        --at;
    }
    // After the merge `at` names the single literal where the zone was. If that literal has a
    // field on each side and framing emptied it, it becomes one blank, so "H (t) mm" becomes "H
    // mm".
    const bool betweenFields = at > 0 && at + 1 < tokens.size();
    if (betweenFields && at < tokens.size() && !tokens[at].field && tokens[at].text.isEmpty())
        tokens[at].text = u' ';
}

// CLDR's day periods (B, b) are a marker Qt does not format; the locale's
// own am/pm text is the nearest it does. "Ap" keeps that text's own case.
void useLocaleMarker(Tokens& tokens)
{
    for (Token& token : tokens) {
        // Any A, a, B or b field, whatever its length, becomes "Ap".
        if (isField(token, u"AaBb"))
            token.text = QStringLiteral("Ap");
    }
}

// Blanks before the first field or after the last one frame nothing.
void trimEnds(Tokens& tokens)
{
    if (!tokens.isEmpty() && !tokens.front().field)
        dropLeading(tokens.front().text, isBlank);
    if (!tokens.isEmpty() && !tokens.back().field)
        dropTrailing(tokens.back().text, isBlank);
}

bool hasField(const Tokens& tokens, QStringView letters)
{
    return findField(tokens, letters) != tokens.cend();
}

bool hasHoursMinutesSeconds(const Tokens& tokens)
{
    return hasField(tokens, u"hH") && hasField(tokens, u"m") && hasField(tokens, u"s");
}

void insertSecondsAfterMinutes(Tokens& tokens, QChar separator)
{
    const auto minute = findField(tokens, u"m");
    if (minute == tokens.cend())
        return;
    // Both tokens are inserted at the same index, seconds first, so they come out as minutes,
    // separator, seconds: "h:mm a" becomes "h:mm:ss a".
    const qsizetype at = minute - tokens.cbegin() + 1;
    tokens.insert(at, {QStringLiteral("ss"), true});
    tokens.insert(at, {QString(separator), false});
}

Tokens wallClock(const QString& format)
{
    Tokens tokens = tokenize(format);
    dropTimeZone(tokens);
    useLocaleMarker(tokens);
    trimEnds(tokens);
    return tokens;
}

} // namespace

namespace TimeFormat {

QString timeOfDay(const QString& longFormat, const QString& shortFormat)
{
    const Tokens fromLong = wallClock(longFormat);
    if (hasHoursMinutesSeconds(fromLong))
        return join(fromLong);
    Tokens fromShort = wallClock(shortFormat);
    // A short format with its own seconds field keeps it. One without a minutes field gets no
    // seconds, since insertSecondsAfterMinutes then does nothing.
    if (!hasField(fromShort, u"s"))
        insertSecondsAfterMinutes(fromShort, separator(shortFormat));
    return join(fromShort);
}

QChar separator(const QString& shortFormat)
{
    const Tokens tokens = tokenize(shortFormat);
    // Only the first hour field that has a literal and then a minutes field after it decides. That
    // literal must be one character that is neither a letter nor a blank, so "H.mm" gives '.',
    // while "H 'h' mm" falls back to ':'.
    for (qsizetype i = 0; i + 2 < tokens.size(); ++i) {
        if (isField(tokens[i], u"hH") && isField(tokens[i + 2], u"m")) {
            const QString& between = tokens[i + 1].text;
            if (between.size() == 1 && !between.front().isLetter() && !between.front().isSpace())
                return between.front();
            break;
        }
    }
    return u':';
}

} // namespace TimeFormat
