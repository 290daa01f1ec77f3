/*
 * Converts a Qt font into the settings' font record, on top of a copy of the previous one.
 */
#include "seqview/ScreenFonts.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

LogFont LogFontFromFont(const QFont& font, const LogFont& previous)
{
    LogFont result = previous;
    result.faceName = font.family().toStdString();
    int pixels = font.pixelSize();
    // Qt gives -1 pixels for a font sized in points; 12 points at 96 dpi become 16 pixels.
    if (pixels <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        pixels = static_cast<int>(std::lround(font.pointSizeF() * dpi / 72.0));
    }
    result.height = -std::max(pixels, 1);
    result.weight = font.weight(); // Qt's weights are the settings file's (400 normal, 700 bold)
    result.italic = font.italic() ? 1 : 0;
    return result;
}
