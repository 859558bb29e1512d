// How the program's controls are named for screen readers (AT-SPI on Linux): by what a sighted
// user reads on them, without the marks that serve only the eye or the keyboard.
//   PlainCaption("Ö&ffnen...") == "Öffnen", PlainCaption("Save &as...") == "Save as",
//   PlainCaption("Fish && Chips") == "Fish & Chips"
//   UnspacedCaption("M a k e   T i e f b i l d") == "Make Tiefbild" (a letter-spaced caption is
//   spelt out letter by letter otherwise)
//
// Menu items whose key is written into their text after a tab ("E&xit\tAlt+F4": the key is
// not a shortcut of the item, the window or the desktop takes it) are named by the text alone
// ("Exit"), and the key is their shortcut ("Alt+F4"), as for items with a shortcut of their own.
#pragma once

#include <QString>

namespace tiefbild::ui {

// Without access-key marks ("&&" stays one "&") and a trailing ellipsis ("..." or "…").
QString PlainCaption(const QString& caption);

// Letters set apart by single blanks joined again, where a run of blanks parts the words; a
// caption that is not letter-spaced comes back as it is.
QString UnspacedCaption(const QString& caption);

// Makes screen readers meet every menu item as above; once per program, before the menus are
// first read.
void NameMenuItemsWithoutTheirKeys();

}  // namespace tiefbild::ui
