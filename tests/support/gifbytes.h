#pragma once
// GIF files made byte by byte: frames of 4 x 4 pixels drawn on a logical screen of any size, so
// that a file of a few dozen bytes can declare a screen far larger than anything its frames draw.
#include <QByteArray>

namespace testsupport {

inline QByteArray gifOnScreen(int screenWidth, int screenHeight, int frames)
{
    auto le16 = [](int v) { return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF); };
    // A global table of two colours: black and white.
    QByteArray gif = "GIF89a" + le16(screenWidth) + le16(screenHeight) + QByteArray("\x80\x00\x00\x00\x00\x00\xff\xff\xff", 9);
    for (int i = 0; i < frames; ++i) {
        gif += QByteArray("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);                      // 0.1 s
        gif += QByteArray("\x2c\x00\x00\x00\x00\x04\x00\x04\x00\x00", 10);             // 4 x 4 at 0, 0
        gif += QByteArray("\x02\x0a\x4c\x12\x11\x11\x11\x11\x42\x08\xa1\x00\x00", 13); // 16 white pixels
    }
    return gif + '\x3b';
}

} // namespace testsupport
