#pragma once
// Every file a loaded project writes: the family in each format, the settings, and the
// reports of an analysis run step by step (dated with a fixed time). Tests compare them
// byte for byte with files the program wrote before.

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "workspace/DataCommon.h"

// Writes the files into the current directory, by bare name (the settings name the family
// file as saved), and returns their names.
inline std::vector<std::string> WriteProjectOutputs(DataCommon& dc)
{
    std::vector<std::string> names = {"family.nsa", "family.aln", "family.ssq", "settings.cfg", "table.res",
                                      "result.res"};
    for (int i = 0; i < 3; ++i) dc.SaveSequencesAs(names[i]);
    dc.WriteIni(names[3]);

    std::string text;
    if (dc.InitCalc(text) == 1) {
        while (dc.MainCalc(text)) {
        }
        dc.OutFromCalc();
    }
    std::tm now{};
    now.tm_year = 97;
    now.tm_mon = 4;
    now.tm_mday = 12;
    now.tm_hour = 9;
    now.tm_min = 30;
    auto write = [&](const std::string& name, const std::string& contents) {
        FILE* out = std::fopen(name.c_str(), "wb");
        std::fwrite(contents.data(), 1, contents.size(), out);
        std::fclose(out);
    };
    write(names[4], dc.TableReport(names[4], TableReportOptions{}, now));
    dc.Prepare1Res(0);
    write(names[5], dc.OneResultReport(names[5], OneResultReportOptions{}, now));
    return names;
}
