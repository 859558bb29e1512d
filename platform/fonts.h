// Which font faces can stand in for Courier New. Linux desktops rarely carry Courier New
// itself; fontconfig hands out a face declared metric-compatible with it instead (same
// advance width for every glyph), which keeps the columns of a stereogram aligned. A face
// counts when it is fixed-pitch and is one of those compatible families, or when the desktop
// really reports "Courier New":
//   {"Liberation Mono", fixed} -> compatible     {"DejaVu Sans Mono", fixed} -> not
//   {"Courier New", not fixed} -> compatible     {"Cousine", not fixed} -> not
// Pure logic: the resolving itself is done by the platform (ResolveFont) or the printer.
#pragma once

#include <QString>

#include "platform/platform.h"

namespace tiefbild::platform {

inline constexpr char kCourierNew[] = "Courier New";

// The family name without the foundry Qt appends when two foundries offer the same family:
// "Liberation Mono [1ASC]" -> "Liberation Mono".
QString PlainFamilyName(const QString& family);

bool IsCourierNewCompatible(const ResolvedFont& font);

// True when `resolved` is the face asked for by `requested` (case-insensitive), or when
// Courier New was asked for and `resolved` is a compatible face.
bool IsFaceFor(const QString& requested, const ResolvedFont& resolved);

}  // namespace tiefbild::platform
