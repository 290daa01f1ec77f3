/*
 * Keeps one list of absolute paths per kind in QSettings, read afresh by each call, with Add
 * building on what List returns.
 */
#include "app/RecentFiles.h"

#include <QFileInfo>
#include <QSettings>

namespace RecentFiles {

namespace {

QString keyOf(Kind kind)
{
    switch (kind) {
    case Kind::Family: return "recent/families";
    case Kind::Project: return "recent/projects";
    case Kind::Structure: return "recent/structures";
    }
    return {};
}

} // namespace

QStringList List(Kind kind)
{
    QStringList paths = QSettings().value(keyOf(kind)).toStringList();
    if (paths.size() > kMaxEntries) paths = paths.mid(0, kMaxEntries);
    return paths;
}

void Add(Kind kind, const QString& path)
{
    if (path.isEmpty()) return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = List(kind);
    // Removing the path first moves a known file to the front instead of listing it twice; a ninth
    // path drops the oldest.
    paths.removeAll(absolute);
    paths.prepend(absolute);
    while (paths.size() > kMaxEntries) paths.removeLast();
    QSettings().setValue(keyOf(kind), paths);
}

} // namespace RecentFiles
