#pragma once
// A 3D window over a workspace with a real structure and a one-protein family aligned to it,
// in a fresh current directory.

#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <QtTest>

#include "support/ScriptedQtUserInterface.h"
#include "struct3d/window/T3D.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "workspace/DataCommon.h"

inline std::string StructureTestData(const std::string& name)
{
    return TestDataDirectory() + "/struct3d/" + name;
}

class View3DFixture {
public:
    TempDir dir;
    // File choices are scripted: the file dialog reads its directory in a thread of its own,
    // and a choice made before that is lost.
    FileScriptedQtUserInterface ui;
    std::unique_ptr<DataCommon> dc = std::make_unique<DataCommon>(ui);
    std::unique_ptr<T3D> view;
    std::array<std::string, 5> status;

    explicit View3DFixture(QSize size = QSize(640, 480))
    {
        ui.onShowStatusTexts = [this](const std::array<std::string, 5>& parts) { status = parts; };
        view = std::make_unique<T3D>(*dc, ui);
        view->resize(size);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        focus();
    }
    ~View3DFixture()
    {
        view.reset();
        dc->SetFamilyChanged(0);
        dc.reset();
    }

    void focus()
    {
        view->activateWindow();
        view->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QTRY_VERIFY(view->hasFocus());
    }

    // Reads every subunit of a structure file and makes one protein of its residues.
    void load(const std::string& file, int readAll = 1)
    {
        dc->SetStructureFile(StructureTestData(file));
        dc->SetReadResidues(readAll);
        dc->SetShowAtoms(readAll ? 0 : 1);
        dc->SetSubunitChoice(kEverySubunit);
        QVERIFY(dc->StructInMemory(0) == 1);
        FamilyPart family = dc->family();
        family.seqCount = family.activeCount = 1;
        family.seq.resize(static_cast<std::size_t>(family.seqCount));
        family.seq[0].name = "Protein";
        family.seq[0].aligned = family.structSeq;
        family.seq[0].group = 1;
        family.alignLength = static_cast<int>(family.structSeq.size());
        dc->PutFamily(family);
        dc->MarkPictureStale();
        view->MyBeginScr();
        paint();
    }

    // Paints the window now, as the event loop would.
    void paint() { view->viewport()->repaint(); }
};
