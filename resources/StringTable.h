#pragma once
// The numbered texts of the program: message texts, menu help texts, function names.

#include <string>

// The text of a string id, or an empty text when the table has none.
const std::string& StringText(int id);
