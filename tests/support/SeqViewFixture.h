#pragma once
// A sequence window over a small family built in code, in a fresh current directory, with
// helpers to render it and to find the pixels of one cell.

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QtTest>

#include "seqview/T1D.h"
#include "support/ScriptedQtUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

class SeqViewFixture {
public:
    TempDir dir;
    ScriptedQtUserInterface ui;
    std::unique_ptr<DataCommon> dc = std::make_unique<DataCommon>(ui);
    std::unique_ptr<T1D> view;

    std::array<std::string, 5> status; // the status bar's parts as last shown

    SeqViewFixture(int width = 640, int height = 360)
    {
        ui.onShowStatusTexts = [this](const std::array<std::string, 5>& parts) { status = parts; };
        view = std::make_unique<T1D>(*dc, ui);
        view->resize(width, height);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    ~SeqViewFixture()
    {
        view.reset();
        dc->SetFamilyChanged(0);
        dc.reset();
    }

    // Rows of one length; the first `active` proteins are active (all when negative).
    void setFamily(const std::vector<std::string>& rows, int active = -1)
    {
        FamilyPart family = dc->family();
        family.seqCount = static_cast<int>(rows.size());
        family.seq.resize(static_cast<std::size_t>(family.seqCount));
        family.activeCount = active < 0 ? family.seqCount : active;
        family.alignLength = rows.empty() ? 0 : static_cast<int>(rows[0].size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SequenceRecord& r = family.seq[i];
            r.name = "Prot" + std::to_string(i + 1);
            r.aligned = rows[i];
            r.activity = 1.5 * static_cast<double>(i);
            r.group = static_cast<int>(i) < family.activeCount ? 1 : 0;
            r.fileOrder = static_cast<int>(i);
        }
        dc->PutFamily(family);
        dc->InvalidateAll();
        view->MyBeginScr();
    }
    void setStructure(const std::string& row, const std::string& name = "1ABC")
    {
        FamilyPart family = dc->family();
        family.structSeq = row;
        dc->PutFamily(family);
        StructurePart model;
        model.name = name;
        model.residueCount = static_cast<int>(row.size());
        dc->PutStructure(model);
    }

    QImage render() const
    {
        QImage image(view->viewport()->size(), QImage::Format_RGB32);
        view->viewport()->render(&image);
        return image;
    }
    // The pixels of the cell of an absolute column in a window row (2 = first protein row).
    QRect cell(int column, int windowRow) const
    {
        const int W = dc->view().charWidth;
        const int H = dc->view().charHeight;
        return {view->posSeq + (column - view->iFirstCol) * W, windowRow * H, W, H};
    }
    // The colour most pixels of the rectangle have: the cell's background.
    static QRgb dominant(const QImage& image, const QRect& r)
    {
        std::map<QRgb, int> counts;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) ++counts[image.pixel(x, y) & 0xFFFFFF];
        QRgb best = 0;
        int most = -1;
        for (const auto& [colour, n] : counts)
            if (n > most) {
                best = colour;
                most = n;
            }
        return best;
    }
    static int brightest(const QImage& image, const QRect& r)
    {
        int most = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) most = std::max(most, qGray(image.pixel(x, y)));
        return most;
    }
    static int darkest(const QImage& image, const QRect& r)
    {
        int least = 255;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) least = std::min(least, qGray(image.pixel(x, y)));
        return least;
    }
    // Colours only: the unused alpha byte of an RGB32 image may differ.
    static bool samePixels(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size()) return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) return false;
        return true;
    }
    QRgb paletteRgb(int index) const
    {
        const ColorRef c = dc->settings().palette[index];
        return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF) & 0xFFFFFF;
    }
    QRgb elementBackground(int element) const { return paletteRgb(dc->settings().textColours[element].bg); }
};
