// Drawing time of the 3D window for a structure of about 6000 residues read with all atoms:
// a full frame (backbone and side chains in depth order, with sites, the current site and
// its neighbours coloured) and one step of a mouse drag (the turn and the grey CA trace).
// The structure is eight copies of a real seven-chain entry and part of a ninth, side by side.
// With "--png <prefix>" it also saves both pictures.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "app/QtUserInterface.h"
#include "struct3d/window/T3D.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kTargetResidues = 6000;
constexpr int kRounds = 15;
constexpr double kCopyShift = 70.0; // ångströms between the copies

// Copies of the entry's atom lines on a 3 x 3 grid until kTargetResidues CA lines are written.
std::string LargeStructure(const std::string& entryPath)
{
    std::ifstream in(entryPath);
    std::vector<std::string> atoms;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("ATOM  ", 0) == 0) atoms.push_back(line);
    std::string out;
    int residues = 0;
    char chain = 'A';
    for (int copy = 0; residues < kTargetResidues; ++copy) {
        const double dx = (copy % 3) * kCopyShift, dy = (copy / 3) * kCopyShift;
        char previousChain = 0;
        for (const std::string& line : atoms) {
            if (line.size() < 54) continue;
            const bool ca = line.compare(12, 4, " CA ") == 0;
            if (ca && residues == kTargetResidues) break;
            if (line[21] != previousChain) {
                previousChain = line[21];
                chain = chain == 'Z' ? 'A' : static_cast<char>(chain + 1);
            }
            char coordinates[32];
            std::snprintf(coordinates, sizeof coordinates, "%8.3f%8.3f", std::stod(line.substr(30, 8)) + dx,
                          std::stod(line.substr(38, 8)) + dy);
            std::string moved = line;
            moved[21] = chain;
            moved.replace(30, 16, coordinates);
            out += moved + "\n";
            if (ca) ++residues;
        }
    }
    return out;
}

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char* pngPrefix = argc > 2 && std::strcmp(argv[1], "--png") == 0 ? argv[2] : nullptr;
    const QString outputDir = QDir::currentPath();

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    std::ofstream(dir.filePath("large.pdb").toStdString()) << LargeStructure(KELMOR_TEST_DATA_DIR "/struct3d/1tii.pdb");

    QtUserInterface ui;
    DataCommon dc(ui);
    dc.SetStructureFile(dir.filePath("large.pdb").toStdString());
    dc.SetReadResidues(1);
    dc.SetSubunitChoice(kEverySubunit);
    if (!dc.StructInMemory(0)) {
        std::fprintf(stderr, "the structure could not be read\n");
        return 1;
    }
    dc.SetShowAtoms(0);
    SettingsPart settings = dc.settings();
    settings.drawNonActive3D = 1;
    dc.PutSettings(settings);
    std::printf("structure: %d residues, %d further atoms\n", dc.structure().residueCount, dc.structure().atomCount);

    T3D view(dc, ui);
    view.resize(1300, 850);
    view.show();
    app.processEvents();
    // A site, the current site and its neighbours somewhere in every copy (the window has
    // computed the classes of no site at its start).
    for (int r = 0; r < dc.structure().residueCount; ++r) {
        const int k = r % 712;
        dc.residueClass[r] = k < 40 ? 1 : k < 60 ? 2 : k < 120 ? 3 : 0;
    }

    std::vector<double> full, drag;
    for (int round = 0; round < kRounds; ++round) {
        dc.MarkPictureStale();
        auto start = std::chrono::steady_clock::now();
        view.viewport()->repaint();
        full.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
    }
    if (pngPrefix) view.picture().copy(view.rcClient).save(outputDir + "/" + pngPrefix + "-full.png");

    // One mouse move of a sixtieth of the width: a turn of three degrees about the vertical.
    const int step = view.rcClient.width() / 60;
    view.prDown = true;
    for (int round = 0; round < kRounds; ++round) {
        if (!dc.DragTurn(step, 0, view.rcClient.width(), view.rcClient.height())) {
            std::fprintf(stderr, "the drag step turns nothing\n");
            return 1;
        }
        auto start = std::chrono::steady_clock::now();
        view.viewport()->repaint();
        drag.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
    }
    if (pngPrefix) view.picture().copy(view.rcClient).save(outputDir + "/" + pngPrefix + "-drag.png");
    view.prDown = false;

    std::printf("medians of %d frames each\n", kRounds);
    std::printf("full %.1f ms, drag %.1f ms\n", Median(full), Median(drag));
    return 0;
}
