// Paint time of the sequence window for large and small families in one window size:
// only the visible cells are drawn, so the times stay close. Prints each time and its ratio
// to the smallest family's, and the slowest of a round of keys (scrolling, marking, typing,
// gaps, graying) with its paint; with "--png <prefix>" it also saves the pictures. The largest
// family, 100,000 x 100,000 residues, takes 10 GB; "--no-10g" leaves it out on a machine
// that cannot give that much.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "app/QtUserInterface.h"
#include "seqview/T1D.h"
#include "workspace/AminoAcids.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kWindowWidth = 1100;
constexpr int kWindowHeight = 700;
constexpr int kRounds = 60;

void FillFamily(DataCommon& dc, int proteins, int columns)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> residue(0, 19);
    std::uniform_int_distribution<int> percent(0, 99);
    // Rows are slices of one random pool at random places: drawing 10^10 residues one by one
    // would take minutes, and what is painted only needs rows that differ.
    std::string pool(std::size_t{1} << 20, '-');
    for (char& c : pool) c = percent(random) < 10 ? '-' : kAminoAcidLetters[residue(random)];
    std::uniform_int_distribution<std::size_t> place(0, pool.size() - 1);
    dc.PutFamily(FamilyPart{}); // gives the previous family's memory back first
    FamilyPart family;
    family.seqCount = proteins;
    family.seq.resize(static_cast<std::size_t>(family.seqCount));
    family.activeCount = proteins - proteins / 5;
    family.alignLength = columns;
    for (int i = 0; i < proteins; ++i) {
        SequenceRecord& r = family.seq[i];
        r.name = "Protein_" + std::to_string(i + 1);
        r.activity = 0.25 * i;
        r.group = i < family.activeCount ? 1 : 0;
        r.fileOrder = i;
        r.aligned.resize(columns);
        for (std::size_t done = 0; done < r.aligned.size();) {
            const std::size_t from = place(random);
            const std::size_t n = std::min(pool.size() - from, r.aligned.size() - done);
            r.aligned.replace(done, n, pool, from, n);
            done += n;
        }
    }
    family.structSeq = family.seq[0].aligned;
    for (SequenceRecord& r : family.seq) r.aligned[8] = '-';
    dc.PutFamily(std::move(family));
    StructurePart model;
    model.name = "1XYZ";
    model.residueCount = columns;
    dc.PutStructure(model);
    // Sites across the visible part and beyond it; the first, current one ends in a column
    // of gaps, where the keys below insert and take gaps.
    SitesPart sites;
    for (int b = 3; b + 6 <= columns && sites.count < kMaxSites; b += std::max(columns / 8, 9))
        sites.list[sites.count++] = {b, b + 6};
    dc.PutSites(sites);
    dc.AllowChanges(true); // typing asks no question
    dc.InvalidateAll();
}

double Median(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// The slowest of a round of keys, each followed by its paint: scrolling, marking, typing a
// residue and a gap, graying a protein and taking it back.
double SlowestKeyMilliseconds(T1D& view, QImage& image)
{
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    // From column 0 the caret goes right into the site, marks two columns, types a residue
    // and inserts and takes a gap there.
    const Key keys[] = {{Qt::Key_PageDown, {}}, {Qt::Key_Down, {}},  {Qt::Key_Tab, {}},   {Qt::Key_End, {}},
                        {Qt::Key_Home, {}},     {Qt::Key_Right, {}}, {Qt::Key_Right, {}}, {Qt::Key_Right, {}},
                        {Qt::Key_Right, {}},    {Qt::Key_Right, {}}, {Qt::Key_Right, Qt::ShiftModifier},
                        {Qt::Key_Right, Qt::ShiftModifier},       {Qt::Key_K, {}},     {Qt::Key_Insert, {}},
                        {Qt::Key_Delete, {}},   {Qt::Key_Space, {}}, {Qt::Key_Space, {}}, {Qt::Key_PageUp, {}}};
    double slowest = 0;
    for (const Key& k : keys) {
        const auto start = std::chrono::steady_clock::now();
        view.WMKeyDown(k.key, k.modifiers);
        view.WMKeyUp(k.key);
        view.render(&image);
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return slowest;
}

struct Timing {
    double paint = 0; // median milliseconds per paint
    double key = 0;   // the slowest key with its paint, milliseconds
};

Timing Measure(DataCommon& dc, QtUserInterface& ui, int proteins, int columns, const char* pngPath)
{
    FillFamily(dc, proteins, columns);
    T1D view(dc, ui);
    view.resize(kWindowWidth, kWindowHeight);
    view.show();
    QApplication::processEvents();
    view.MyBeginScr();
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(&image); // warms the glyph caches
    std::vector<double> times;
    for (int k = 0; k < kRounds; ++k) {
        const auto start = std::chrono::steady_clock::now();
        view.render(&image);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (pngPath) image.save(QString::fromUtf8(pngPath));
    Timing t{Median(times), 0};
    std::vector<double> keys;
    for (int round = 0; round < 5; ++round) keys.push_back(SlowestKeyMilliseconds(view, image));
    t.key = Median(keys);
    return t;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::string pngPrefix;
    bool withLargest = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-10g") == 0) withLargest = false;
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc)
            pngPrefix = QDir::current().absoluteFilePath(argv[i + 1]).toStdString();
    }

    // The workspace reads and writes "kelmor.cfg" in the current directory: use a fresh one.
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    QtUserInterface ui;
    DataCommon dc(ui);
    struct Shape {
        int proteins, columns;
    };
    // Largest first, so the memory of the large families is given back before the small ones.
    std::vector<Shape> shapes = {{100000, 100000}, {100000, 10000}, {10000, 100000}, {149, 6499}, {10, 50}};
    if (!withLargest) shapes.erase(shapes.begin());
    std::vector<double> times;
    for (const Shape& s : shapes) {
        const std::string png = pngPrefix + "_" + std::to_string(s.proteins) + "x" + std::to_string(s.columns) + ".png";
        const Timing t = Measure(dc, ui, s.proteins, s.columns, pngPrefix.empty() ? nullptr : png.c_str());
        times.push_back(t.paint);
        std::printf("family %d x %d: %.3f ms per paint; slowest key with its paint %.3f ms\n", s.proteins, s.columns,
                    t.paint, t.key);
        std::fflush(stdout);
    }
    double worst = 0;
    for (std::size_t i = 0; i + 1 < times.size(); ++i) {
        std::printf("ratio %d x %d to 10 x 50: %.2f\n", shapes[i].proteins, shapes[i].columns, times[i] / times.back());
        worst = std::max(worst, times[i] / times.back());
    }
    std::printf("ratio %.2f\n", worst);
    dc.SetFamilyChanged(0);
    return 0;
}
