/*
 * Compares and rewrites texts whose digits may come from any script. Two characters match when
 * they are equal or are both digits of the same value, and toAscii replaces each digit by the
 * ASCII digit of that value. Both work on code points, so a surrogate pair counts as one
 * character.
 */
#include "app/digits.h"

#include <QList>

#include <algorithm>

namespace Digits {

namespace {

bool sameCharacters(char32_t first, char32_t second)
{
    return first == second
           || (QChar::isDigit(first) && QChar::isDigit(second)
               && QChar::digitValue(first) == QChar::digitValue(second));
}

} // namespace

bool sameTexts(const QString& first, const QString& second)
{
    const QList<uint> firstCodes = first.toUcs4();
    const QList<uint> secondCodes = second.toUcs4();
    // With four iterators, texts of different lengths in code points compare unequal.
    return std::equal(firstCodes.begin(), firstCodes.end(), secondCodes.begin(), secondCodes.end(),
                      sameCharacters);
}

QString toAscii(const QString& text)
{
    QList<char32_t> codes;
    for (const char32_t code : text.toUcs4())
        codes.append(QChar::isDigit(code) ? U'0' + QChar::digitValue(code) : code);
    return QString::fromUcs4(codes.constData(), codes.size());
}

QChar zeroLike(QChar c)
{
    // Unicode keeps each script's decimal digits in one run from zero to nine.
    return c.isDigit() ? QChar(c.unicode() - c.digitValue()) : QChar(u'0');
}

} // namespace Digits
