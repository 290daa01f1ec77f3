#pragma once
// Paints the heat map of a mutation scan into any area: on the screen and into picture files.

#include <QRectF>
#include <QString>

#include "results/MutationHeatMap.h"

class QPainter;

// The grid with the amino acids down the left, the columns (1-based, with the protein's
// own letter) along the bottom, the protein's own residues framed, cells outside the
// applicability domain hatched and the colour scale under it all. Returns where the cells went.
HeatMapFrame PaintMutationHeatMap(QPainter& painter, const QRectF& area, const MutationHeatMap& map,
                                  const QString& title);
