#pragma once

#include <QChar>
#include <QString>

// Decimal digits of any script, told apart by value: a keyboard may type a
// time in its own digits where a formatter writes ASCII ones.
namespace Digits {

// The text with every decimal digit written as its ASCII digit.
QString toAscii(const QString& text);

// The zero of the digit's own script; the ASCII zero for what is no digit.
QChar zeroLike(QChar c);

} // namespace Digits
