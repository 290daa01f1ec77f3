// The 3D settings dialog, the step dialog and the palette's step button.

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include "resources/StringTable.h"
#include "struct3d/window/TColor.h"
#include "struct3d/window/TStep.h"
#include "struct3d/window/TTool3D.h"
#include "support/View3DFixture.h"
#include "support/WhenModal.h"

// Operates the TColor and TStep dialogs over a fixture's 3D window and checks what reaches the
// DataCommon that they share with it. A test prepares the settings, builds a dialog on them, works
// its widgets, closes it with accept() or reject(), and then reads the settings, segments or
// picture again. Some changes must arrive while the dialog is still open, others are looked for
// after accept(). Where a call opens a modal box or dialog, the helper that answers it has to be
// created first, because the call does not return until it is answered.
class Struct3DDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void defaultSettingsTurnStereoOffAndShowCAOnly()
    {
        View3DFixture f;
        DataCommon& dc = *f.dc;
        // With 0 here the dialog would disable the atom buttons and select button 1 by itself, as
        // onlyCAAtomsReadDisablesTheAtomChoice() shows, and the check after the Default button
        // would prove nothing.
        dc.SetReadResidues(1);
        dc.SetShowAtoms(0);
        SettingsPart settings = dc.settings();
        settings.stereo = 1;
        settings.stereoAngle = 5;
        settings.stereoDistance = 14;
        dc.PutSettings(settings);
        TColor dialog(dc, f.view.get());
        dialog.show();
        QVERIFY(dialog.stereoButton(1)->isChecked());
        QVERIFY(dialog.atomsButton(0)->isChecked());
        QCOMPARE(dialog.stereoAngleBar()->value(), 5);

        dialog.defaultButton()->click();
        QVERIFY(dialog.stereoButton(0)->isChecked());
        QVERIFY(dialog.atomsButton(1)->isChecked());
        // Angle 5 and distance 14 were stored before the dialog opened. The Default button
        // switches stereo off but keeps both numbers, so switching it on again finds the user's
        // values.
        QCOMPARE(dialog.stereoAngleBar()->value(), 5);
        QCOMPARE(dialog.stereoDistanceBar()->value(), 14);
        QCOMPARE(dialog.cutoffEdit()->text(), QString("6"));
        dialog.accept();

        QCOMPARE(dc.settings().stereo, 0);
        QCOMPARE(dc.settings().showAtoms, 1);
        QCOMPARE(dc.settings().stereoAngle, 5);
        QCOMPARE(dc.settings().stereoDistance, 14);
        QCOMPARE(dc.settings().readResidues, 1);
        QCOMPARE(dc.settings().cutoffRadius, 6);
    }

    void backgroundAndSizesReachTheExampleAtOnceAndTheWindowOnClosing()
    {
        View3DFixture f;
        f.load("3al1.pdb", 1);
        DataCommon& dc = *f.dc;
        TColor dialog(dc, f.view.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        dialog.elementList()->setCurrentRow(kBackgroundElement);
        // The background is an entry of the element list like the others, but it has a colour and
        // no size.
        QVERIFY(!dialog.sizeBar()->isEnabled());
        QTest::mouseClick(dialog.colourButton(15), Qt::LeftButton);
        // Read before accept(): a chosen colour is written to the settings at the click, not when
        // the dialog closes.
        QCOMPARE(dc.settings().background3D, dc.settings().palette[15]);
        QCOMPARE(dialog.example()->grab().toImage().pixelColor(2, 2), QColor(Qt::white));
        QVERIFY(dialog.colourButton(15)->isChecked());
        QCOMPARE(dialog.elementColour(kBackgroundElement), 15);

        // A wider protein backbone is drawn into the example at once.
        auto inked = [&] {
            // Takes a fresh grab at each call and counts every pixel that is not white. This
            // measures the drawing only because the background was set to white above, so that
            // step has to come first.
            const QImage example = dialog.example()->grab().toImage();
            int count = 0;
            for (int y = 0; y < example.height(); ++y)
                for (int x = 0; x < example.width(); ++x) count += example.pixelColor(x, y) != QColor(Qt::white);
            return count;
        };
        dialog.elementList()->setCurrentRow(0);
        const int thin = inked();
        dialog.sizeBar()->setValue(dc.settings().style3D[0].size + 3);
        // Both sides are read after the change, so this shows that the drawing object follows the
        // stored size. That the size grew at all is shown by the count of inked pixels below.
        QCOMPARE(dc.drawingObjects.classes[0].backbone.width, dc.settings().style3D[0].size);
        QVERIFY(inked() > thin);

        dialog.accept();
        f.focus();
        f.paint();
        QCOMPARE(f.view->viewport()->grab().toImage().pixelColor(1, 1), QColor(Qt::white));
    }

    void neighboursChosenInTheDialogAreMarkedInTheRows()
    {
        View3DFixture f;
        f.load("3al1.pdb", 1);
        DataCommon& dc = *f.dc;
        SitesPart sites = dc.sites();
        sites.count = 1;
        sites.list[0] = {3, 6};
        // The current site is an index from 0, and the value equal to count means none. With one
        // site, 0 makes that site the current one.
        sites.current = 0;
        dc.PutSites(sites);
        auto neighbourColumns = [&] {
            // Counts runs of neighbour columns, not the columns themselves: one segment may cover
            // several columns.
            return std::count_if(dc.segments.begin(), dc.segments.end(),
                                 [](const Segment& s) { return s.kind == kNeighbourColumn; });
        };
        TColor dialog(dc, f.view.get());
        dialog.neighboursCheck()->setChecked(true);
        dialog.cutoffEdit()->setText("8");
        dialog.accept();
        QCOMPARE(dc.view().showNeighbours, 1);
        QCOMPARE(dc.settings().cutoffRadius, 8);
        QVERIFY(neighbourColumns() > 0);
        QVERIFY(std::count(dc.residueClass.begin(), dc.residueClass.end(), kNeighbourClass) > 0);
    }

    void onlyCAAtomsReadDisablesTheAtomChoice()
    {
        View3DFixture f;
        f.dc->SetReadResidues(0);
        f.dc->SetShowAtoms(0);
        TColor dialog(*f.dc, f.view.get());
        for (int mode = 0; mode < 3; ++mode) QVERIFY(!dialog.atomsButton(mode)->isEnabled());
        QVERIFY(dialog.atomsButton(1)->isChecked());
        dialog.reject();
        // The fixture stored 0, and the dialog was rejected, yet 1 is in the settings. The
        // correction must therefore not wait for accept().
        QCOMPARE(f.dc->settings().showAtoms, 1);
    }

    void stepDialogChecksItsValues()
    {
        View3DFixture f;
        f.load("3al1.pdb", 0);
        DataCommon& dc = *f.dc;
        const double fitted = dc.structure().viewScale;
        f.view->WMScale(ViewZoom::kZoomIn);
        f.view->WMScale(ViewZoom::kZoomIn);
        // Two steps of the initial 1.3 give 1.3 * 1.3 = 1.69, which passes the bound of 1.5; one
        // step alone would not.
        QVERIFY(dc.structure().viewScale > fitted * 1.5);

        // The dialog is handed the zoom reset as a callable. The accepted dialog below shows its
        // effect on the view's scale.
        TStep refused(dc, [&] { f.view->WMScale(ViewZoom::kZoomReset); }, f.view.get());
        refused.scaleEdit()->setText("3.5");
        // 359 is a valid turn, so the message can only be about the scale of 3.5.
        refused.turnEdit()->setText("359");
        {
            AnswerMessageBox box(QMessageBox::Ok);
            refused.accept();
            QCOMPARE(box.text.toStdString(), StringText(78));
        }
        QCOMPARE(refused.result(), 0);
        QCOMPARE(dc.settings().scaleStep, 1.3);

        // 360 is the smallest whole number refused, since 359 is accepted further down. The text
        // of the scale is not entered again, and the message expected now is the one about the
        // turn.
        refused.turnEdit()->setText("360");
        {
            AnswerMessageBox box(QMessageBox::Ok);
            refused.accept();
            QCOMPARE(box.text.toStdString(), StringText(77));
        }
        QCOMPARE(dc.settings().turnStep, 10);

        // 2.5 is above what the label says, and accepted; the view returns to zoom level 1.
        TStep accepted(dc, [&] { f.view->WMScale(ViewZoom::kZoomReset); }, f.view.get());
        accepted.scaleEdit()->setText("2.5");
        accepted.turnEdit()->setText("359");
        accepted.accept();
        QCOMPARE(accepted.result(), int(QDialog::Accepted));
        QCOMPARE(dc.settings().scaleStep, 2.5);
        QCOMPARE(dc.settings().turnStep, 359);
        // The bound is relative to the scale, because zooming in and resetting may leave a
        // rounding error.
        QVERIFY(std::abs(dc.structure().viewScale - fitted) < 1e-9 * fitted);
        QCOMPARE(f.view->zoom.Level(dc.settings().scaleStep), 1.0);
    }

    void paletteStepButtonOpensTheStepDialog()
    {
        View3DFixture f;
        // Must exist before the click: the dialog is modal, so mouseClick() returns only after
        // this handler has accepted it.
        WhenModal<TStep> step([](TStep* d) {
            d->turnEdit()->setText("15");
            d->accept();
        });
        QTest::mouseClick(f.view->tool()->button(804), Qt::LeftButton);
        QCOMPARE(step.seen(), 1);
        QCOMPARE(f.dc->settings().turnStep, 15);
        // The focus may come back through the event loop, so the check is repeated for a while
        // instead of made once.
        QTRY_VERIFY(f.view->hasFocus());
    }
};

QTEST_MAIN(Struct3DDialogsTest)
#include "struct3d_dialogs_test.moc"
