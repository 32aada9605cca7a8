#pragma once
// JPEG decoding with libjpeg's own API (the About box picture).

#include <QByteArray>
#include <QImage>

// Decodes a baseline or progressive JPEG; a null image when the data is not a readable JPEG.
QImage DecodeJpeg(const QByteArray& data);
