// libFuzzer target for the pref.ini reader: any content gives two valid
// colour values or a stated reason, and nothing else.

#include "app/colorvalue.h"
#include "clock/preferences.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView content(data, qsizetype(size));
    try {
        const Preferences::DisplayColors colors = Preferences::parse(content);
        if (!ColorValue::isValid(colors.background) || !ColorValue::isValid(colors.text))
            std::abort();
    } catch (const Preferences::FormatError& error) {
        if (error.message().isEmpty())
            std::abort();
    }
    return 0;
}
