// Where the program's own files are. A copy run from the build tree or from a folder of its
// own keeps its help pages beside the executable, in help/; an installed copy finds them under
// ../share/tiefbild/help and must not write beside itself (its settings go to the user's folder).
#pragma once

#include <QString>

namespace tiefbild::platform {

bool IsInstalledCopy(const QString& programDir);

// The folder of the help pages (holding de/ and en/).
QString HelpRoot(const QString& programDir);

}  // namespace tiefbild::platform
