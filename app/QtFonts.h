#pragma once
// Fonts of the settings file as Qt fonts.

#include <QFont>

#include "workspace/Types.h"

// A negative height is the character height in pixels, a positive one the cell height.
QFont FontFromLogFont(const LogFont& font);
