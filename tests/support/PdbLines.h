#pragma once
// Builds small Protein Data Bank files for tests, atom line by atom line.

#include <cstdio>
#include <string>

class PdbText {
public:
    // One ATOM line; name is the four columns 13-16 (" CA ", " CB ", "1HB ").
    PdbText& atom(const char* name, const char* residue, char chain, int number, double x, double y, double z)
    {
        char line[96];
        std::snprintf(line, sizeof line, "ATOM  %5d %-4s %3s %c%4d    %8.3f%8.3f%8.3f  1.00  0.00\n", serial++,
                      name, residue, chain, number, x, y, z);
        text += line;
        return *this;
    }
    // N, CA, C, O (and CB unless glycine) of a residue around the CA position.
    PdbText& backbone(const char* residue, char chain, int number, double x, double y, double z)
    {
        atom(" N  ", residue, chain, number, x - 1.0, y + 0.5, z);
        atom(" CA ", residue, chain, number, x, y, z);
        atom(" C  ", residue, chain, number, x + 1.0, y + 0.5, z);
        atom(" O  ", residue, chain, number, x + 1.2, y + 1.6, z);
        if (std::string(residue) != "GLY") atom(" CB ", residue, chain, number, x, y - 1.5, z);
        return *this;
    }
    PdbText& raw(const std::string& line)
    {
        text += line + "\n";
        return *this;
    }

    std::string text;

private:
    int serial = 1;
};
