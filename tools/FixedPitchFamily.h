#pragma once

#include <QString>

#include <initializer_list>

// The first of the families named that is installed and fixed-pitch, else the
// first installed fixed-pitch family, else an empty string.
//
// A face asked for by name but not installed is replaced by the font matcher,
// and its choice can be proportional: Wine has neither "Fixedsys" nor
// "Courier New", and its replacement for both was a serif face, which puts the
// deck's columns out of line on the screen and on paper.
QString installedFixedPitchFamily(std::initializer_list<const char *> preferred);
