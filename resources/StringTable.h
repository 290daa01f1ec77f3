#pragma once
// The numbered texts of the program: message texts, menu help texts, function names,
// element names. Id 104 is a file-dialog filter of description|pattern pairs.

#include <string>

// The text of a string id, or an empty text when the table has none.
const std::string& StringText(int id);
