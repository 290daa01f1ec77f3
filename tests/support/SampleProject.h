#pragma once
// A small sample project (149 peptides, 16 scales: the shipped sample as it was before it
// grew) copied into a temporary directory and loaded; tests keep their expectations and speed.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TestData.h"
#include "workspace/DataCommon.h"

inline std::filesystem::path SampleDirectory()
{
    return std::filesystem::path(TestDataDirectory()) / "sample149";
}

// Copies the sample family, property table and project into `directory` and loads them.
inline void LoadSampleProject(DataCommon& common, const std::filesystem::path& directory)
{
    for (const char* name : {"peptides.nsa", "aaindex.ppt", "sample.cfg"})
        std::filesystem::copy_file(SampleDirectory() / name, directory / name,
                                   std::filesystem::copy_options::overwrite_existing);
    common.OpenProject((directory / "sample.cfg").string());
    common.dataDir = directory.string();
}
