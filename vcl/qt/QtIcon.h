// The decoder of a program's icon, which the Qt backend uses for the window icon.
#pragma once

#include <QByteArray>
#include <QImage>

namespace vcl_qt {

// The first picture of an icon file (.ico), pixel for pixel as Qt's ICO plugin reads it, decoded
// without Qt's image plugins, whose search and loading cost start-up dearly: when it is an
// uncompressed palette bitmap of 1, 4 or 8 bits per pixel with its transparency (AND) mask, the kind a
// program's own icon often is. A null image for anything else (a PNG inside, 24 or 32 bits, compression,
// a damaged or truncated file): the plugin is then the one to ask.
QImage DecodeIconBitmap(const QByteArray& Bytes);

} // namespace vcl_qt
