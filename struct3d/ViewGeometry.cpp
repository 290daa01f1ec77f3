// Turning, scaling and moving the structure: the stored coordinates are the view.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "workspace/DataCommon.h"

namespace {

constexpr double kDragTurnAcross = 180.0; // degrees about y for a drag across the whole width
constexpr double kDragTurnDown = 30.0;    // degrees about x for a drag across the whole height

double Radians(int degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Rotates (u, v) in place by the angle whose sine and cosine are given.
void Rotate(double& u, double& v, double sine, double cosine)
{
    const double turnedU = u * cosine - v * sine;
    const double turnedV = u * sine + v * cosine;
    u = turnedU;
    v = turnedV;
}

// Turns one set of points: about z, then y, then x.
void TurnPoints(std::vector<double>& x, std::vector<double>& y, std::vector<double>& z, int ax, int ay, int az)
{
    const std::size_t n = std::min({x.size(), y.size(), z.size()});
    if (az != 0) {
        const double s = std::sin(Radians(az)), c = std::cos(Radians(az));
        for (std::size_t i = 0; i < n; ++i) Rotate(x[i], y[i], s, c);
    }
    if (ay != 0) {
        const double s = std::sin(Radians(ay)), c = std::cos(Radians(ay));
        for (std::size_t i = 0; i < n; ++i) Rotate(z[i], x[i], s, c);
    }
    if (ax != 0) {
        const double s = std::sin(Radians(ax)), c = std::cos(Radians(ax));
        for (std::size_t i = 0; i < n; ++i) Rotate(y[i], z[i], s, c);
    }
}

// The x seen by the second eye, turned by the stereo angle about the vertical axis.
void StereoX(const std::vector<double>& x, const std::vector<double>& z, std::vector<double>& stereoX, int angle)
{
    const double s = std::sin(Radians(angle)), c = std::cos(Radians(angle));
    stereoX.resize(x.size());
    for (std::size_t i = 0; i < x.size() && i < z.size(); ++i) stereoX[i] = z[i] * s + x[i] * c;
}

} // namespace

void DataCommon::TurnAll(int ax, int ay, int az)
{
    TurnPoints(structure_.caX, structure_.caY, structure_.caZ, ax, ay, az);
    TurnPoints(structure_.atomX, structure_.atomY, structure_.atomZ, ax, ay, az);
    if (settings_.stereo == 1) {
        StereoX(structure_.caX, structure_.caZ, structure_.caXStereo, settings_.stereoAngle);
        StereoX(structure_.atomX, structure_.atomZ, structure_.atomXStereo, settings_.stereoAngle);
    }
    // While a drag goes on only the CA trace is drawn; the depth order waits for its end.
    if (!ui.dragIn3D() && (ax != 0 || ay != 0)) SortCA();
}

void DataCommon::Multi(double factor)
{
    structure_.viewScale *= factor;
    SetDistanceBounds();
    if (!Lock3D()) return;
    for (auto* column : {&structure_.caX, &structure_.caXStereo, &structure_.caY, &structure_.caZ, &structure_.atomX, &structure_.atomXStereo, &structure_.atomY, &structure_.atomZ})
        for (double& value : *column) value *= factor;
}

void DataCommon::Smesh(int dx, int dy)
{
    if (!Lock3D()) return;
    for (auto* column : {&structure_.caX, &structure_.caXStereo, &structure_.atomX, &structure_.atomXStereo})
        for (double& value : *column) value += dx;
    for (auto* column : {&structure_.caY, &structure_.atomY})
        for (double& value : *column) value += dy;
}

void DataCommon::RequestTurn(int ax, int ay, int az)
{
    view_.pendingTurnX = ax;
    view_.pendingTurnY = ay;
    view_.pendingTurnZ = az;
    view_.rebuildView = 1;
}

void DataCommon::PaletteTurn(int code)
{
    const int forward = settings_.turnStep, backward = 360 - settings_.turnStep;
    switch (code) {
    case 5: RequestTurn(forward, 0, 0); break;
    case 6: RequestTurn(backward, 0, 0); break;
    case 7: RequestTurn(0, forward, 0); break;
    case 8: RequestTurn(0, backward, 0); break;
    case 9: RequestTurn(0, 0, forward); break;
    case 10: RequestTurn(0, 0, backward); break;
    default: break;
    }
}

bool DataCommon::DragTurn(int dx, int dy, int width, int height)
{
    if (width <= 0 || height <= 0) return false;
    const int turnY = static_cast<int>(static_cast<double>(dx) / width * kDragTurnAcross);
    const int turnX = static_cast<int>(-static_cast<double>(dy) / height * kDragTurnDown);
    if (turnX == 0 && turnY == 0) return false;
    // Moves that arrive before the next paint add up, so no part of a drag is lost.
    view_.pendingTurnX = (view_.pendingTurnX + turnX) % 360;
    view_.pendingTurnY = (view_.pendingTurnY + turnY) % 360;
    view_.rebuildView = 1;
    return true;
}

int DataCommon::ApplyPendingTurn()
{
    if (!Lock3D()) return 0;
    TurnAll(view_.pendingTurnX, view_.pendingTurnY, view_.pendingTurnZ);
    view_.pendingTurnX = view_.pendingTurnY = view_.pendingTurnZ = 0;
    view_.rebuildView = 0;
    view_.stale3D = 1;
    return 1;
}
