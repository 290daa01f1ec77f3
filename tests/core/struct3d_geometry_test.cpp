// Turning, scaling, moving and zooming the structure view.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "struct3d/ViewZoom.h"
#include "support/PdbLines.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

// Checks the geometry of the structure view on a four-residue chain that is read afresh for each
// test. Turns, scaling, moves and zoom steps are applied through DataCommon, and the resulting
// coordinate arrays are compared with a snapshot or with values worked out by hand. The palette
// and drag tests look at the other half of the path: a request only stores pending angles, and
// ApplyPendingTurn later turns the coordinates. Many checks depend on an earlier step having been
// undone, so the order of calls inside a test matters.
class ViewGeometry : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};

    void SetUp() override
    {
        PdbText pdb;
        pdb.backbone("LYS", 'A', 1, 0, 0, 0)
            .backbone("TRP", 'A', 2, 3.8, 0.5, 1)
            .backbone("GLY", 'A', 3, 6.0, 3.0, -2)
            .backbone("SER", 'A', 4, 5.0, 6.5, -1);
        dir.write("view.pdb", pdb.text);
        dc.SetStructureFile(dir.file("view.pdb"));
        dc.SetReadResidues(1);
        // A fatal assertion here skips the test body, which would otherwise index into empty
        // coordinate arrays.
        ASSERT_EQ(dc.StructInMemory(1), 1);
    }

    // The tests address these columns by number: 0 to 3 are the CA x, stereo x, y and z, and 4 to
    // 7 the same for the atoms. Changing the order breaks the column lists in the moving test and
    // the clearing of columns 1 and 5 in the turning test.
    std::vector<std::vector<double>> snapshot() const
    {
        return {dc.structure().caX, dc.structure().caXStereo, dc.structure().caY, dc.structure().caZ, dc.structure().atomX, dc.structure().atomXStereo, dc.structure().atomY, dc.structure().atomZ};
    }
    // Takes the largest absolute difference over the sizes of a, so b must have at least as many
    // columns and values. A column cleared in a is skipped, which is how the stereo arrays are
    // left out.
    static double MaxDifference(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b)
    {
        double worst = 0;
        for (std::size_t k = 0; k < a.size(); ++k)
            for (std::size_t i = 0; i < a[k].size(); ++i) worst = std::max(worst, std::abs(a[k][i] - b[k][i]));
        return worst;
    }
    // The result is in view units, not Å; divide it by viewScale to get Å.
    double caDistance(int a, int b) const
    {
        return std::hypot(dc.structure().caX[a] - dc.structure().caX[b], dc.structure().caY[a] - dc.structure().caY[b], dc.structure().caZ[a] - dc.structure().caZ[b]);
    }
};

TEST_F(ViewGeometry, FullCirclesOfTurnsComeBack)
{
    SettingsPart settings = dc.settings();
    settings.stereo = 1;
    dc.PutSettings(settings);
    const auto start = snapshot();
    for (int axis = 0; axis < 3; ++axis) {
        // 36 clicks of 10 degrees make 360, so rounding errors from 36 separate turns have to stay
        // below 1e-9. The next axis then starts from the same coordinates again.
        for (int click = 0; click < 36; ++click)
            dc.TurnAll(axis == 0 ? 10 : 0, axis == 1 ? 10 : 0, axis == 2 ? 10 : 0);
        // The stereo arrays are refreshed from the turned coordinates, so compare without them.
        auto now = snapshot();
        auto then = start;
        now[1].clear(), now[5].clear(), then[1].clear(), then[5].clear();
        EXPECT_LT(MaxDifference(now, then), 1e-9) << "axis " << axis;
    }

    // 350 degrees is -10 degrees, about every axis.
    const double before = caDistance(0, 3);
    dc.TurnAll(350, 0, 0);
    dc.TurnAll(10, 0, 0);
    dc.TurnAll(0, 0, 350);
    dc.TurnAll(0, 0, 10);
    auto now = snapshot();
    auto then = start;
    now[1].clear(), now[5].clear(), then[1].clear(), then[5].clear();
    EXPECT_LT(MaxDifference(now, then), 1e-9);
    EXPECT_NEAR(caDistance(0, 3), before, 1e-9);
}

TEST_F(ViewGeometry, TurnDirectionsAndTheirOrder)
{
    // These values serve the checks for the three axes, so each 90 degree turn below is completed
    // to 360 by a 270 degree one before the next axis is tried.
    const double x = dc.structure().caX[1], y = dc.structure().caY[1], z = dc.structure().caZ[1];
    dc.TurnAll(0, 0, 90); // x' = -y, y' = x
    EXPECT_NEAR(dc.structure().caX[1], -y, 1e-9);
    EXPECT_NEAR(dc.structure().caY[1], x, 1e-9);
    dc.TurnAll(0, 0, 270);
    dc.TurnAll(0, 90, 0); // z' = -x, x' = z
    EXPECT_NEAR(dc.structure().caZ[1], -x, 1e-9);
    EXPECT_NEAR(dc.structure().caX[1], z, 1e-9);
    dc.TurnAll(0, 270, 0);
    dc.TurnAll(90, 0, 0); // y' = -z, z' = y
    EXPECT_NEAR(dc.structure().caY[1], -z, 1e-9);
    EXPECT_NEAR(dc.structure().caZ[1], y, 1e-9);
    dc.TurnAll(270, 0, 0);

    // One call turns about z, then y, then x.
    const auto start = snapshot();
    dc.TurnAll(0, 0, 90);
    dc.TurnAll(0, 90, 0);
    dc.TurnAll(90, 0, 0);
    const auto oneByOne = snapshot();
    // Turns about different axes do not commute, so they are undone in reverse: x first, then y,
    // then z. The combined call must start from the same coordinates as the single ones for the
    // comparison with oneByOne to mean anything.
    dc.TurnAll(270, 0, 0);
    dc.TurnAll(0, 270, 0);
    dc.TurnAll(0, 0, 270);
    EXPECT_LT(MaxDifference(snapshot(), start), 1e-9);
    dc.TurnAll(90, 90, 90);
    EXPECT_LT(MaxDifference(snapshot(), oneByOne), 1e-9);
}

TEST_F(ViewGeometry, StereoArraysAndDepthOrder)
{
    SettingsPart settings = dc.settings();
    settings.stereo = 1;
    settings.stereoAngle = 3;
    dc.PutSettings(settings);
    dc.TurnAll(0, 0, 40);
    // The stereo angle of 3 degrees in radians. The stereo x is what a further turn by this angle
    // about y would give, with the same sign as in TurnAll, where 90 degrees about y puts z into
    // x.
    const double a = 3 * std::acos(-1.0) / 180;
    for (int r = 0; r < dc.structure().residueCount; ++r)
        EXPECT_NEAR(dc.structure().caXStereo[r], dc.structure().caZ[r] * std::sin(a) + dc.structure().caX[r] * std::cos(a), 1e-9);
    for (std::size_t i = 0; i < dc.structure().atomX.size(); ++i)
        EXPECT_NEAR(dc.structure().atomXStereo[i], dc.structure().atomZ[i] * std::sin(a) + dc.structure().atomX[i] * std::cos(a), 1e-9);

    // A turn about z keeps the depth order; one about x re-sorts it, except during a drag.
    const std::vector<int> order = dc.structure().drawOrder;
    dc.TurnAll(0, 0, 120);
    EXPECT_EQ(dc.structure().drawOrder, order);
    ui.drag3D = true;
    // The half turn about x negates z, but during the drag the old order is kept, so drawOrder no
    // longer fits the coordinates.
    dc.TurnAll(180, 0, 0);
    EXPECT_EQ(dc.structure().drawOrder, order);
    ui.drag3D = false;
    // Ending the drag does not sort by itself, and neither does a turn with three zero angles.
    dc.TurnAll(0, 0, 0);
    EXPECT_EQ(dc.structure().drawOrder, order);
    // 360 degrees leaves the coordinates where they are, but the x angle is not zero, so the sort
    // runs. As z was negated by the half turn, the order comes out reversed.
    dc.TurnAll(360, 0, 0);
    std::vector<int> reversed(order.rbegin(), order.rend());
    EXPECT_EQ(dc.structure().drawOrder, reversed);
}

TEST_F(ViewGeometry, ScalingAndMovingKeepDistancesInAngstroms)
{
    // Coordinates are stored multiplied by viewScale, so dividing by it gives a length that
    // scaling must not change.
    const double angstroms = caDistance(0, 2) / dc.structure().viewScale;
    const double scale = dc.structure().viewScale;
    SettingsPart settings = dc.settings();
    settings.cutoffRadius = 7;
    dc.PutSettings(settings);
    dc.Multi(1.3);
    EXPECT_NEAR(dc.structure().viewScale, scale * 1.3, 1e-12);
    EXPECT_NEAR(caDistance(0, 2) / dc.structure().viewScale, angstroms, 1e-9);
    // Both limits are squares in view units and must follow the scale. After Multi(1.3) the 7 Å
    // cutoff is (7 * 1.3 * scale) squared, 1.69 times its value at the old scale; contactSquared
    // does the same with 12 Å.
    EXPECT_NEAR(dc.cutoffSquared, std::pow(7 * dc.structure().viewScale, 2), 1e-9);
    EXPECT_NEAR(dc.contactSquared, std::pow(12 * dc.structure().viewScale, 2), 1e-9);

    const auto before = snapshot();
    dc.Smesh(5, -3);
    const auto after = snapshot();
    // Columns 0, 1, 4 and 5 hold x and stereo x. Both shift by the same 5, so the stereo pair
    // stays matched, while z keeps its exact values and with them the depth.
    for (int column : {0, 1, 4, 5})
        for (std::size_t i = 0; i < before[column].size(); ++i)
            EXPECT_DOUBLE_EQ(after[column][i], before[column][i] + 5);
    for (int column : {2, 6})
        for (std::size_t i = 0; i < before[column].size(); ++i)
            EXPECT_DOUBLE_EQ(after[column][i], before[column][i] - 3);
    EXPECT_EQ(after[3], before[3]);
    EXPECT_EQ(after[7], before[7]);

    // Without a structure nothing moves and nothing breaks.
    dc.Free3DBuf();
    dc.Multi(2);
    dc.Smesh(1, 1);
    EXPECT_EQ(dc.ApplyPendingTurn(), 0);
}

TEST_F(ViewGeometry, PendingTurns)
{
    struct Case {
        int code, x, y, z;
    };
    SettingsPart settings = dc.settings();
    settings.turnStep = 15;
    dc.PutSettings(settings);
    // Codes come in pairs for x, y and z. A backward step is stored as 360 - 15 = 345, not as a
    // negative angle. The pending angles of the previous case are still there, so the expected
    // zeros also show that PaletteTurn replaces them and does not add.
    for (const Case& c : {Case{5, 15, 0, 0}, Case{6, 345, 0, 0}, Case{7, 0, 15, 0}, Case{8, 0, 345, 0},
                          Case{9, 0, 0, 15}, Case{10, 0, 0, 345}}) {
        ViewPart view = dc.view();
        // Cleared first, so that the 1 expected below must come from PaletteTurn.
        view.rebuildView = 0;
        dc.PutView(view);
        dc.PaletteTurn(c.code);
        EXPECT_EQ(dc.view().pendingTurnX, c.x) << c.code;
        EXPECT_EQ(dc.view().pendingTurnY, c.y) << c.code;
        EXPECT_EQ(dc.view().pendingTurnZ, c.z) << c.code;
        EXPECT_EQ(dc.view().rebuildView, 1);
    }

    // The paint applies the pending turn once.
    const double x = dc.structure().caX[1], y = dc.structure().caY[1];
    dc.RequestTurn(0, 0, 90);
    dc.PictureDrawn();
    // Applying the turn also resets the angle and rebuildView, so a further paint does not turn
    // the structure again.
    ASSERT_EQ(dc.ApplyPendingTurn(), 1);
    EXPECT_NEAR(dc.structure().caX[1], -y, 1e-9);
    EXPECT_NEAR(dc.structure().caY[1], x, 1e-9);
    EXPECT_EQ(dc.view().rebuildView, 0);
    EXPECT_EQ(dc.view().pendingTurnZ, 0);
    EXPECT_EQ(dc.view().stale3D, 1);
}

TEST_F(ViewGeometry, DragTurns)
{
    // Starts with no pending angles; rebuildView is then cleared by hand so that the click can be
    // seen to leave it alone.
    dc.RequestTurn(0, 0, 0);
    ViewPart view = dc.view();
    view.rebuildView = 0;
    dc.PutView(view);
    EXPECT_FALSE(dc.DragTurn(0, 0, 600, 400)); // a click changes nothing
    EXPECT_EQ(dc.view().rebuildView, 0);
    EXPECT_TRUE(dc.DragTurn(600, 0, 600, 400)); // across the whole width: 180 about y
    EXPECT_EQ(dc.view().pendingTurnY, 180);
    EXPECT_EQ(dc.view().pendingTurnX, 0);
    dc.RequestTurn(0, 0, 0);
    EXPECT_TRUE(dc.DragTurn(0, -400, 600, 400)); // up the whole height: +30 about x
    EXPECT_EQ(dc.view().pendingTurnX, 30);
    // A second move before the paint adds to the first.
    EXPECT_TRUE(dc.DragTurn(30, -200, 600, 400));
    EXPECT_EQ(dc.view().pendingTurnX, 45);
    EXPECT_EQ(dc.view().pendingTurnY, 9);
    // A window without width and height offers nothing to scale the drag by, so the move is
    // refused.
    EXPECT_FALSE(dc.DragTurn(100, 100, 0, 0));
}

TEST_F(ViewGeometry, ZoomLevelsAndScrolling)
{
    ViewZoom zoom;
    const auto start = snapshot();
    const double scale = dc.structure().viewScale;

    zoom.Zoom(dc, ViewZoom::kZoomIn);
    zoom.Zoom(dc, ViewZoom::kZoomIn);
    // The level grows by addition and the scale by multiplication: two steps of 1.3 give level 1 +
    // 2 * 0.3 = 1.6 but scale 1.3 * 1.3 = 1.69.
    EXPECT_NEAR(zoom.Level(dc.settings().scaleStep), 1.6, 1e-12);
    EXPECT_NEAR(dc.structure().viewScale, scale * 1.69, 1e-9);
    // The bar starts in the middle of its range. With a viewCentre of 100 the position is 60 and
    // the maximum 120.
    const int centred = static_cast<int>(dc.view().viewCentre * 0.6);
    EXPECT_EQ(zoom.scrollX, centred);
    EXPECT_EQ(zoom.ScrollMax(dc), static_cast<int>(dc.view().viewCentre * 1.2));

    // Scrolling moves the picture against the bar.
    EXPECT_TRUE(zoom.Scroll(dc, true, 1, 0));
    EXPECT_EQ(zoom.scrollX, centred + 1);
    EXPECT_TRUE(zoom.Scroll(dc, false, 3, 0));
    EXPECT_EQ(zoom.scrollY, centred + static_cast<int>(dc.view().viewCentre * 0.6 / 10));
    EXPECT_FALSE(zoom.Scroll(dc, true, 8, 0));

    // Back to level 1: the size and the position after reading, the bars hidden.
    zoom.Zoom(dc, ViewZoom::kZoomReset);
    EXPECT_EQ(zoom.Level(dc.settings().scaleStep), 1);
    EXPECT_NEAR(dc.structure().viewScale, scale, 1e-12);
    // Scrolling has moved the coordinates as well, so the reset must undo the moves besides the
    // scale.
    EXPECT_LT(MaxDifference(snapshot(), start), 1e-9);
    EXPECT_EQ(zoom.scrollX, 0);
    EXPECT_EQ(zoom.scrollY, 0);
    EXPECT_EQ(zoom.ScrollMax(dc), 0);
    EXPECT_EQ(dc.view().stale3D, 1);

    // Zooming out stops before level 0: with 1.3 three times (0.7, 0.4, 0.1).
    for (int i = 0; i < 5; ++i) zoom.Zoom(dc, ViewZoom::kZoomOut);
    EXPECT_NEAR(zoom.Level(dc.settings().scaleStep), 0.1, 1e-12);
    EXPECT_NEAR(dc.structure().viewScale, scale / std::pow(1.3, 3), 1e-12);
    EXPECT_EQ(zoom.ScrollMax(dc), 0);
    zoom.Zoom(dc, ViewZoom::kZoomReset);
    EXPECT_LT(MaxDifference(snapshot(), start), 1e-9);

    // Many steps with a step whose sum rounds badly still come back exactly.
    SettingsPart settings = dc.settings();
    settings.scaleStep = 1.1;
    dc.PutSettings(settings);
    // Seven steps in and four out leave a net three steps in, so the reset has a real change to
    // undo.
    for (int i = 0; i < 7; ++i) zoom.Zoom(dc, ViewZoom::kZoomIn);
    for (int i = 0; i < 4; ++i) zoom.Zoom(dc, ViewZoom::kZoomOut);
    zoom.Zoom(dc, ViewZoom::kZoomReset);
    EXPECT_NEAR(dc.structure().viewScale, scale, 1e-12);
    EXPECT_LT(MaxDifference(snapshot(), start), 1e-9);
}

} // namespace
