#pragma once
// A project whose family names a structure: twelve-residue helix variants with activities
// that follow the charge near the middle, a scale table and one factor set of spatial
// functions; "helix-lost.pdb" is the same helix deposited again without Leu 6.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/PdbLines.h"
#include "support/SampleProject.h"
#include "support/TempDir.h"

// Writes helix.cfg with more settings in its [3DSTRUCTURE] section.
inline void WriteHelixProjectFile(const TempDir& dir, const std::string& moreStructureSettings = "")
{
    dir.write("helix.cfg", "[COMMON]\nPropertyFile=scale.ppt\nFragments=[0;12]\nGapMode=0\nMaxFactor=2\nMinFactor=1\n"
                           "[Factor1]\nprReady=1\nFunction=10,14,0\nProperty=0,1\nFrame=0\nMaxFrame=2\nMinFrame=1\n"
                           "[3DSTRUCTURE]\nCutoffRadius=7\n" +
                               moreStructureSettings + "[FAMILY]\nFamilyFile=helix.nsa\n");
}

// helix.pdb, helix-lost.pdb, helix.nsa, scale.ppt and helix.cfg in the directory.
inline void WriteHelixProject(const TempDir& dir)
{
    // An alpha helix of twelve residues: i and i+3, i+4 are spatial neighbours at 6.5 Å.
    const char* names[] = {"ALA", "LEU", "LYS", "GLU", "ALA", "LEU", "LYS", "GLU", "ALA", "LEU", "LYS", "GLU"};
    PdbText pdb, lost;
    for (int i = 0; i < 12; ++i) {
        const double angle = i * 100.0 * M_PI / 180.0;
        pdb.backbone(names[i], 'A', i + 1, 2.3 * std::cos(angle), 2.3 * std::sin(angle), 1.5 * i);
        if (i != 5) lost.backbone(names[i], 'A', i + 1, 2.3 * std::cos(angle), 2.3 * std::sin(angle), 1.5 * i);
    }
    dir.write("helix.pdb", pdb.text);
    dir.write("helix-lost.pdb", lost.text);

    std::string family = "//Kelmor data format\nhelix.pdb\n1 0 0 0 0 0 0 0\nALKEALKEALKE\n";
    const char* variants[] = {"ALKEALKEALKE", "ALKKALKEALKE", "ALEEALKEALKE", "ALKEAEKEALKE",
                              "AKKEALKEALKE", "ALKEALEEALKE", "ALKEALKKALKE", "ALKDALKEALKE",
                              "ALKEALKEAKKE", "ALREALKEALKE", "ALKEALKEALEE", "ALKEAKKEALKE",
                              "ALKE-LKEALKE", "ALKEALKDALKE", "ALKEALRKALKE", "ALEKALKEALKE"};
    for (int i = 0; i < 16; ++i) {
        double activity = 1.0;
        for (char c : std::string(variants[i]).substr(3, 6))
            activity += c == 'K' || c == 'R' ? 0.7 : c == 'E' || c == 'D' ? -0.4 : 0.1;
        char line[64];
        std::snprintf(line, sizeof line, "v%02d\n%s\n%.4f\n1\n", i + 1, variants[i], activity + 0.05 * (i % 3));
        family += line;
    }
    dir.write("helix.nsa", family);
    std::filesystem::copy_file(SampleDirectory() / "aaindex.ppt", dir.path() / "scale.ppt");
    WriteHelixProjectFile(dir);
}
