#include "regional/digits.h"

#include <QList>

namespace Digits {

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
