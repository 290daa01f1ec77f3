#pragma once
// The pictures of the "Scale & turn" palette's buttons, drawn at the size of each button.

#include <QPixmap>

// Picture n (0..10) of button 800 + n: 0 the axes, 1 zoom in, 2 zoom level 1, 3 zoom out,
// 4 the step dialog, 5..10 turns about x, y and z, forward and back.
QPixmap ToolPicture(int n, const QSize& size);
