#include "settings/colorvalue.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace ColorValue {

namespace {

struct PaletteEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The desktop's numbered system colours, each mapped to the palette entry
// that plays the same part in Qt.
constexpr std::array<PaletteEntry, systemColorCount> systemColors{{
    {QPalette::Active, QPalette::Button},            // 0 scroll bars
    {QPalette::Active, QPalette::Window},            // 1 desktop
    {QPalette::Active, QPalette::Highlight},         // 2 active title bar
    {QPalette::Inactive, QPalette::Highlight},       // 3 inactive title bar
    {QPalette::Active, QPalette::Window},            // 4 menu background
    {QPalette::Active, QPalette::Base},              // 5 window background
    {QPalette::Active, QPalette::Shadow},            // 6 window frame
    {QPalette::Active, QPalette::WindowText},        // 7 menu text
    {QPalette::Active, QPalette::Text},              // 8 window text
    {QPalette::Active, QPalette::HighlightedText},   // 9 title bar text
    {QPalette::Active, QPalette::Window},            // 10 active border
    {QPalette::Inactive, QPalette::Window},          // 11 inactive border
    {QPalette::Active, QPalette::Mid},               // 12 application workspace
    {QPalette::Active, QPalette::Highlight},         // 13 selected items
    {QPalette::Active, QPalette::HighlightedText},   // 14 selected text
    {QPalette::Active, QPalette::Button},            // 15 button face
    {QPalette::Active, QPalette::Dark},              // 16 button shadow
    {QPalette::Disabled, QPalette::Text},            // 17 greyed text
    {QPalette::Active, QPalette::ButtonText},        // 18 button text
    {QPalette::Inactive, QPalette::HighlightedText}, // 19 inactive title bar text
    {QPalette::Active, QPalette::Light},             // 20 button highlight
    {QPalette::Active, QPalette::Shadow},            // 21 dark 3-D shadow
    {QPalette::Active, QPalette::Midlight},          // 22 3-D light
    {QPalette::Active, QPalette::ToolTipText},       // 23 tooltip text
    {QPalette::Active, QPalette::ToolTipBase},       // 24 tooltip background
}};

std::optional<int> systemIndex(qint64 value)
{
    // A system colour is held as a negative 32-bit integer.
    const qint64 index = value + systemFlag;
    if (index >= 0 && index < systemColorCount)
        return static_cast<int>(index);
    return std::nullopt;
}

} // namespace

bool isValid(qint64 value)
{
    return (value >= 0 && value <= maxRgb) || systemIndex(value).has_value();
}

std::optional<QColor> toColor(qint64 value)
{
    if (value >= 0 && value <= maxRgb)
        return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    if (const auto index = systemIndex(value)) {
        const PaletteEntry entry = systemColors[*index];
        return QGuiApplication::palette().color(entry.group, entry.role);
    }
    return std::nullopt;
}

qint32 fromColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}

} // namespace ColorValue
