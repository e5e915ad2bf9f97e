// A program's icon (.ico) decoded without Qt's image plugins, whose search and loading cost start-up dearly.
#include "QtIcon.h"

#include <cstdint>

namespace {

// Little-endian fields of the file, read only inside its bounds (the caller checks them).
std::uint32_t U16(const unsigned char* P)
{
    return static_cast<std::uint32_t>(P[0]) | static_cast<std::uint32_t>(P[1]) << 8;
}

std::uint32_t U32(const unsigned char* P)
{
    return U16(P) | U16(P + 2) << 16;
}

} // namespace

QImage vcl_qt::DecodeIconBitmap(const QByteArray& Bytes)
{
    const auto* Data = reinterpret_cast<const unsigned char*>(Bytes.constData());
    const std::uint64_t Size = static_cast<std::uint64_t>(Bytes.size());
    // The directory: reserved 0, type 1 (icon), the number of pictures, then 16 bytes for each.
    if (Size < 6 + 16 || U16(Data) != 0 || U16(Data + 2) != 1 || U16(Data + 4) == 0)
        return {};
    const unsigned char* Entry = Data + 6;
    const std::uint64_t Offset = U32(Entry + 12);
    // The picture: a BITMAPINFOHEADER (at least 40 bytes) whose height counts the picture and its mask.
    if (Offset + 40 > Size)
        return {};
    const unsigned char* Header = Data + Offset;
    const std::uint64_t HeaderSize = U32(Header);
    const std::int32_t Width = static_cast<std::int32_t>(U32(Header + 4));
    const std::int32_t DoubleHeight = static_cast<std::int32_t>(U32(Header + 8));
    const std::uint32_t Bits = U16(Header + 14);
    const std::uint32_t Compression = U32(Header + 16);
    if (HeaderSize < 40 || U16(Header + 12) != 1 || Compression != 0 || Width < 1 || Width > 256 || DoubleHeight < 2 ||
        DoubleHeight > 512 || DoubleHeight % 2 != 0)
        return {};
    const int Height = DoubleHeight / 2;
    // The directory's own sizes (0 for 256) must agree: where they do not, the plugin decides.
    if ((Entry[0] == 0 ? 256 : Entry[0]) != Width || (Entry[1] == 0 ? 256 : Entry[1]) != Height)
        return {};
    // Qt's plugin shows a 24-bit picture without its mask, so that one is left to it.
    if (Bits != 1 && Bits != 4 && Bits != 8)
        return {};
    // A palette of the colours used: all that the depth allows when the header says 0.
    std::uint64_t Colors = U32(Header + 32);
    if (Colors == 0)
        Colors = 1u << Bits;
    if (Colors > (1u << Bits))
        return {};

    // Rows are stored bottom up, each padded to four bytes; the mask follows the picture.
    const std::uint64_t Palette = Offset + HeaderSize;
    const std::uint64_t PixelRow = (static_cast<std::uint64_t>(Width) * Bits + 31) / 32 * 4;
    const std::uint64_t MaskRow = (static_cast<std::uint64_t>(Width) + 31) / 32 * 4;
    const std::uint64_t Pixels = Palette + Colors * 4;
    const std::uint64_t Mask = Pixels + PixelRow * static_cast<std::uint64_t>(Height);
    if (Mask + MaskRow * static_cast<std::uint64_t>(Height) > Size)
        return {};

    QImage Image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    if (Image.isNull())
        return {};
    for (int Y = 0; Y < Height; ++Y) {
        const unsigned char* Row = Data + Pixels + PixelRow * static_cast<std::uint64_t>(Height - 1 - Y);
        const unsigned char* MaskBits = Data + Mask + MaskRow * static_cast<std::uint64_t>(Height - 1 - Y);
        auto* Out = reinterpret_cast<QRgb*>(Image.scanLine(Y));
        for (int X = 0; X < Width; ++X) {
            if ((MaskBits[X / 8] >> (7 - X % 8)) & 1) {
                Out[X] = 0; // transparent, which premultiplied is all zero
                continue;
            }
            // Palette indexes, the leftmost pixel in the highest bits of each byte.
            const unsigned PerByte = 8 / Bits;
            const unsigned Shift = 8 - Bits * (1 + static_cast<unsigned>(X) % PerByte);
            const unsigned Index = (Row[static_cast<unsigned>(X) / PerByte] >> Shift) & ((1u << Bits) - 1);
            if (Index >= Colors)
                return {};
            const unsigned char* Bgr = Data + Palette + Index * 4;
            Out[X] = qRgb(Bgr[2], Bgr[1], Bgr[0]);
        }
    }
    return Image;
}
