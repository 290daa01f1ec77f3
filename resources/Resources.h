#pragma once
// The program's built-in resources: tool-bar pictures, the program icon and the help pages.

// Makes ":/icons/..." and ":/help/..." available; safe to call more than once.
void InitKelmorResources();
