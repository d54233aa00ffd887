// Build tool: packs the XPM drawings of one picture into a 16-colour .ico.
// Fails on any colour outside the standard 16-colour palette.

#include <QFile>
#include <QImage>
#include <QList>
#include <QtEndian>

#include <array>
#include <cstdio>

namespace {

constexpr std::array<QRgb, 16> palette16{
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

void put16(QByteArray& out, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

void put32(QByteArray& out, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

int paletteIndex(QRgb pixel)
{
    for (int i = 0; i < int(palette16.size()); ++i) {
        if (palette16[i] == pixel)
            return i;
    }
    return -1;
}

// A bitmap entry of the icon file: header, palette, 4-bit pixels and the
// 1-bit transparency mask, rows bottom-up and padded to 4 bytes.
bool bitmapEntry(const QImage& image, QByteArray& out)
{
    const int size = image.width();
    put32(out, 40);
    put32(out, quint32(size));
    put32(out, quint32(size * 2));
    put16(out, 1);
    put16(out, 4);
    for (int i = 0; i < 6; ++i)
        put32(out, 0);
    for (QRgb color : palette16)
        put32(out, color & 0x00FFFFFF);
    const int pixelStride = ((size * 4 + 31) / 32) * 4;
    const int maskStride = ((size + 31) / 32) * 4;
    QByteArray pixels(pixelStride * size, '\0');
    QByteArray mask(maskStride * size, '\0');
    for (int y = 0; y < size; ++y) {
        const int row = size - 1 - y;
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0) {
                mask[row * maskStride + x / 8] = char(mask[row * maskStride + x / 8] | (0x80 >> (x % 8)));
                continue;
            }
            const int index = paletteIndex(pixel);
            if (index < 0) {
                std::fprintf(stderr, "makeico: colour #%06x at %d,%d is not one of the 16 colours\n",
                             pixel & 0xFFFFFF, x, y);
                return false;
            }
            char& byte = pixels[row * pixelStride + x / 2];
            byte = char(byte | (x % 2 ? index : index << 4));
        }
    }
    out.append(pixels);
    out.append(mask);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: makeico OUT.ico PICTURE.xpm...\n");
        return 2;
    }
    QList<QImage> images;
    for (int i = 2; i < argc; ++i) {
        QImage image(QString::fromLocal8Bit(argv[i]), "XPM");
        if (image.isNull() || image.width() != image.height()) {
            std::fprintf(stderr, "makeico: %s is no square XPM picture\n", argv[i]);
            return 1;
        }
        images.append(image.convertToFormat(QImage::Format_ARGB32));
    }
    QByteArray entries;
    QByteArray directory;
    put16(directory, 0);
    put16(directory, 1);
    put16(directory, quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (const QImage& image : images) {
        QByteArray entry;
        if (!bitmapEntry(image, entry))
            return 1;
        directory.append(char(image.width()));
        directory.append(char(image.height()));
        directory.append(char(16));
        directory.append(char(0));
        put16(directory, 1);
        put16(directory, 4);
        put32(directory, quint32(entry.size()));
        put32(directory, offset);
        offset += quint32(entry.size());
        entries.append(entry);
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly)
        || out.write(directory + entries) != directory.size() + entries.size()) {
        std::fprintf(stderr, "makeico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
