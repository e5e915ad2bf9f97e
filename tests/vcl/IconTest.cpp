// The icon decoder of the Qt backend: the same pixels as Qt's ICO plugin, and no picture from a damaged file.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

#include <cstdint>
#include <functional>
#include <string>

#include <QtIcon.h>

namespace {

struct TIconShape {
    const char* Name;
    int Bits;
    int Width;
    int Height;
    int ColorsUsed; // the header's count; 0 means every colour the depth allows
};

void Put16(QByteArray& Out, unsigned Value)
{
    Out += static_cast<char>(Value & 0xFF);
    Out += static_cast<char>((Value >> 8) & 0xFF);
}

void Put32(QByteArray& Out, std::uint32_t Value)
{
    Put16(Out, Value & 0xFFFF);
    Put16(Out, Value >> 16);
}

// A small linear congruential sequence: the same made-up pictures on every run.
struct TSequence {
    std::uint32_t State;
    unsigned Next(unsigned Below)
    {
        State = State * 1664525u + 1013904223u;
        return (State >> 8) % Below;
    }
};

// One picture in an icon file: header, palette, pixels bottom-up and the AND mask, each row padded to
// four bytes; pixels, colours and mask drawn from Seed.
QByteArray MakeIcon(const TIconShape& Shape, std::uint32_t Seed)
{
    TSequence Random{Seed};
    const int Colors = Shape.Bits > 8 ? 0 : (Shape.ColorsUsed != 0 ? Shape.ColorsUsed : 1 << Shape.Bits);
    const int PixelRow = (Shape.Width * Shape.Bits + 31) / 32 * 4;
    const int MaskRow = (Shape.Width + 31) / 32 * 4;

    QByteArray Picture;
    Put32(Picture, 40);
    Put32(Picture, static_cast<std::uint32_t>(Shape.Width));
    Put32(Picture, static_cast<std::uint32_t>(Shape.Height * 2));
    Put16(Picture, 1);
    Put16(Picture, static_cast<unsigned>(Shape.Bits));
    Put32(Picture, 0); // BI_RGB
    Put32(Picture, static_cast<std::uint32_t>((PixelRow + MaskRow) * Shape.Height));
    Put32(Picture, 0);
    Put32(Picture, 0);
    Put32(Picture, static_cast<std::uint32_t>(Shape.ColorsUsed));
    Put32(Picture, 0);
    for (int I = 0; I < Colors; ++I)
        for (int Byte = 0; Byte < 4; ++Byte)
            Picture += static_cast<char>(Byte == 3 ? 0 : Random.Next(256));
    for (int Y = 0; Y < Shape.Height; ++Y) {
        QByteArray Row(PixelRow, '\0');
        for (int X = 0; X < Shape.Width; ++X) {
            if (Shape.Bits == 24) {
                for (int Byte = 0; Byte < 3; ++Byte)
                    Row[X * 3 + Byte] = static_cast<char>(Random.Next(256));
                continue;
            }
            const int Bit = X * Shape.Bits;
            const unsigned Index = Random.Next(static_cast<unsigned>(Colors));
            Row[Bit / 8] = static_cast<char>(Row[Bit / 8] | (Index << (8 - Shape.Bits - Bit % 8)));
        }
        Picture += Row;
    }
    for (int Y = 0; Y < Shape.Height; ++Y) {
        QByteArray Row(MaskRow, '\0');
        for (int X = 0; X < Shape.Width; ++X)
            if (Random.Next(3) == 0)
                Row[X / 8] = static_cast<char>(Row[X / 8] | (0x80 >> (X % 8)));
        Picture += Row;
    }

    QByteArray File;
    Put16(File, 0);
    Put16(File, 1);
    Put16(File, 1);
    File += static_cast<char>(Shape.Width & 0xFF);
    File += static_cast<char>(Shape.Height & 0xFF);
    File += static_cast<char>(Colors < 256 ? Colors : 0);
    File += '\0';
    Put16(File, 1);
    Put16(File, static_cast<unsigned>(Shape.Bits));
    Put32(File, static_cast<std::uint32_t>(Picture.size()));
    Put32(File, 22);
    return File + Picture;
}

// What Qt's ICO plugin makes of the bytes, in the decoder's format for the comparison.
QImage PluginImage(const QByteArray& Bytes)
{
    QBuffer Buffer;
    Buffer.setData(Bytes);
    const QImage Image = QImageReader(&Buffer, "ico").read();
    return Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(IconDecoder, GivesThePixelsOfQtsIcoPlugin)
{
    const TIconShape Shapes[] = {
        {"1 bit, 16x16", 1, 16, 16, 0},
        {"4 bits, 32x32, 16 colours", 4, 32, 32, 16},
        {"4 bits, odd width: padded rows", 4, 13, 7, 0},
        {"8 bits, 32x32", 8, 32, 32, 0},
        {"8 bits, a palette of 5", 8, 20, 10, 5},
        {"1 bit, 33 wide: two words of mask a row", 1, 33, 2, 0},
        {"8 bits, 256x256: sizes 0 in the directory", 8, 256, 256, 0},
    };
    for (const auto& Shape : Shapes) {
        SCOPED_TRACE(Shape.Name);
        const QByteArray Bytes = MakeIcon(Shape, static_cast<std::uint32_t>(Shape.Width * 31 + Shape.Bits));
        const QImage Expected = PluginImage(Bytes);
        ASSERT_FALSE(Expected.isNull()) << "Qt's ICO plugin read nothing (is it installed?)";
        const QImage Decoded = vcl_qt::DecodeIconBitmap(Bytes);
        ASSERT_EQ(Decoded.size(), QSize(Shape.Width, Shape.Height));
        EXPECT_EQ(Decoded.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(Decoded == Expected);
        // Both transparent and opaque pixels: the mask was applied, not ignored.
        EXPECT_EQ(Decoded.pixelColor(0, 0).alpha() == 0, Expected.pixelColor(0, 0).alpha() == 0);
        EXPECT_TRUE(Decoded.hasAlphaChannel());
    }
}

// A change to a good 4-bit icon that the decoder must turn down (the plugin is asked then).
struct TDamage {
    const char* Name;
    std::function<void(QByteArray&)> Apply;
};

void Set16(QByteArray& Bytes, int At, unsigned Value)
{
    Bytes[At] = static_cast<char>(Value & 0xFF);
    Bytes[At + 1] = static_cast<char>((Value >> 8) & 0xFF);
}

void Set32(QByteArray& Bytes, int At, std::uint32_t Value)
{
    Set16(Bytes, At, Value & 0xFFFF);
    Set16(Bytes, At + 2, Value >> 16);
}

TEST(IconDecoder, TurnsDownWhatItDoesNotKnowOrWhatIsDamaged)
{
    const TIconShape Good{"4 bits", 4, 32, 32, 0};
    const QByteArray Icon = MakeIcon(Good, 7);
    ASSERT_FALSE(vcl_qt::DecodeIconBitmap(Icon).isNull());
    constexpr int Header = 22; // the picture's BITMAPINFOHEADER follows the directory
    const TDamage Damages[] = {
        {"empty", [](QByteArray& B) { B.clear(); }},
        {"a cursor, not an icon", [](QByteArray& B) { Set16(B, 2, 2); }},
        {"reserved field set", [](QByteArray& B) { Set16(B, 0, 1); }},
        {"no pictures", [](QByteArray& B) { Set16(B, 4, 0); }},
        {"picture past the end", [](QByteArray& B) { Set32(B, 18, static_cast<std::uint32_t>(B.size())); }},
        {"picture offset near 4 GiB", [](QByteArray& B) { Set32(B, 18, 0xFFFFFFF0u); }},
        {"a PNG inside", [](QByteArray& B) { B.replace(Header, 4, QByteArray("\x89PNG", 4)); }},
        {"RLE compression", [](QByteArray& B) { Set32(B, Header + 16, 2); }},
        {"32 bits with alpha", [](QByteArray& B) { Set16(B, Header + 14, 32); }},
        {"24 bits, whose mask the plugin does not apply", [](QByteArray& B) { Set16(B, Header + 14, 24); }},
        {"two planes", [](QByteArray& B) { Set16(B, Header + 12, 2); }},
        {"odd height: no room for the mask", [](QByteArray& B) { Set32(B, Header + 8, 63); }},
        {"negative width", [](QByteArray& B) { Set32(B, Header + 4, 0xFFFFFFE0u); }},
        {"directory and header disagree", [](QByteArray& B) { B[6] = 16; }},
        {"more colours than 4 bits hold", [](QByteArray& B) { Set32(B, Header + 32, 17); }},
        {"header size past the end", [](QByteArray& B) { Set32(B, Header, 0x7FFFFFFFu); }},
        {"a pixel beyond a palette of 2",
         [](QByteArray& B) {
             Set32(B, Header + 32, 2);
             B[Header + 40 + 2 * 4] = static_cast<char>(0xFF);
         }},
    };
    for (const auto& Damage : Damages) {
        SCOPED_TRACE(Damage.Name);
        QByteArray Bytes = Icon;
        Damage.Apply(Bytes);
        EXPECT_TRUE(vcl_qt::DecodeIconBitmap(Bytes).isNull());
    }
    // Cut anywhere short of the end: never a read past it (AddressSanitizer watches), never a picture.
    for (int Length = 0; Length < Icon.size(); ++Length) {
        SCOPED_TRACE("cut to " + std::to_string(Length) + " bytes");
        ASSERT_TRUE(vcl_qt::DecodeIconBitmap(Icon.left(Length)).isNull());
    }
}

} // namespace
