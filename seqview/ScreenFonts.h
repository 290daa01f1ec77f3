#pragma once
// A font chosen in a Qt font dialog written back in the settings file's font fields.

#include <QFont>

#include "workspace/Types.h"

// Face, pixel height (negative: character height), weight and slant from the font; the
// width, character set and pitch of `previous` stay.
LogFont LogFontFromFont(const QFont& font, const LogFont& previous);
