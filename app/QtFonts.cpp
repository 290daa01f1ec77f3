#include "app/QtFonts.h"

#include <algorithm>
#include <cstdlib>

QFont FontFromLogFont(const LogFont& font)
{
    QFont f(QString::fromStdString(font.faceName));
    const int pixels = std::abs(font.height);
    f.setPixelSize(pixels > 0 ? pixels : 13);
    if (font.weight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
    f.setItalic(font.italic != 0);
    // The low bits of pitch-and-family: 1 = fixed pitch; the family nibble 0x30 = modern.
    if ((font.pitchAndFamily & 0x03) == 1 || (font.pitchAndFamily & 0xF0) == 0x30) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::Monospace);
    }
    return f;
}
