#pragma once
// The families, projects and structures used lately, newest first, kept in the user's settings.

#include <QString>
#include <QStringList>

namespace RecentFiles {

enum class Kind { Family, Project, Structure };
constexpr int kMaxEntries = 8;

QStringList List(Kind kind);
// Puts the path first; an older entry for it goes, and the list keeps kMaxEntries.
void Add(Kind kind, const QString& path);

} // namespace RecentFiles
