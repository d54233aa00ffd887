// Build tool: packs the XPM drawings of one picture into a 16-colour .ico,
// or enlarges the fitting drawing into a PNG icon for the desktop's theme.
// Fails on any colour outside the standard 16-colour palette.

#include <QFile>
#include <QImage>
#include <QList>
#include <QtEndian>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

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
void bitmapEntry(const QImage& image, QByteArray& out)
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
            char& byte = pixels[row * pixelStride + x / 2];
            byte = char(byte | (x % 2 ? index : index << 4));
        }
    }
    out.append(pixels);
    out.append(mask);
}

// A square drawing in the 16 colours, transparent pixels allowed.
std::optional<QImage> loadDrawing(const char* path)
{
    QImage image(QString::fromLocal8Bit(path), "XPM");
    if (image.isNull() || image.width() != image.height()) {
        std::fprintf(stderr, "makeico: %s is no square XPM picture\n", path);
        return std::nullopt;
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) != 0 && paletteIndex(pixel) < 0) {
                std::fprintf(stderr, "makeico: colour #%06x at %d,%d of %s is not one of the 16 colours\n",
                             pixel & 0xFFFFFF, x, y, path);
                return std::nullopt;
            }
        }
    }
    return image;
}

bool writeFile(const char* path, const QByteArray& content)
{
    QFile out(QString::fromLocal8Bit(path));
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size()) {
        std::fprintf(stderr, "makeico: cannot write %s\n", path);
        return false;
    }
    return true;
}

bool writeIco(const char* path, const QList<QImage>& images)
{
    QByteArray entries;
    QByteArray directory;
    put16(directory, 0);
    put16(directory, 1);
    put16(directory, quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (const QImage& image : images) {
        QByteArray entry;
        bitmapEntry(image, entry);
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
    return writeFile(path, directory + entries);
}

// The icon of the given size from the largest drawing that fits it a whole
// number of times.
bool writePng(const char* path, int size, const QList<QImage>& images)
{
    const QImage* best = nullptr;
    for (const QImage& image : images) {
        if (size % image.width() == 0 && (!best || image.width() > best->width()))
            best = &image;
    }
    if (!best) {
        std::fprintf(stderr, "makeico: no drawing fits %d pixels a whole number of times\n", size);
        return false;
    }
    // Without smoothing each pixel becomes a square block of its colour: the
    // pixel art stays sharp, with no blended colours at its edges.
    const QImage enlarged = best->scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!enlarged.save(QString::fromLocal8Bit(path), "PNG")) {
        std::fprintf(stderr, "makeico: cannot write %s\n", path);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool png = argc > 1 && std::strcmp(argv[1], "--png") == 0;
    const int firstDrawing = png ? 4 : 2;
    const int size = png && argc > 2 ? std::atoi(argv[2]) : 0;
    if (argc <= firstDrawing || (png && size <= 0)) {
        std::fprintf(stderr, "usage: makeico OUT.ico PICTURE.xpm...\n"
                             "       makeico --png SIZE OUT.png PICTURE.xpm...\n");
        return 2;
    }
    QList<QImage> images;
    for (int i = firstDrawing; i < argc; ++i) {
        const std::optional<QImage> image = loadDrawing(argv[i]);
        if (!image)
            return 1;
        images.append(*image);
    }
    const char* out = argv[firstDrawing - 1];
    return (png ? writePng(out, size, images) : writeIco(out, images)) ? 0 : 1;
}
