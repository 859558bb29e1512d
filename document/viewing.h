// How the user looks at stereograms, as the settings file keeps it between runs: section
// "Viewing", keys "Crossed" (1 for crossed eyes, 0 parallel), "Period" (the random background's
// repeat distance, 10 to 40 columns), "Random" ("ASCII" for printable ASCII only, else
// Windows-1252) and "GuideDots" (1 to show two dots above the stereogram box). A missing or
// unreadable value reads as the program's classic choice, so a file without the section builds
// exactly what the program always built:
//   no section                      -> parallel, period 15, Windows-1252, no guide dots
//   Crossed=1 Period=22 Random=ASCII -> crossed, period 22, ASCII
//   Period=9 / Period=41 / Period=x  -> period 15 (outside the range the builder takes)
#pragma once

#include <string>
#include <string_view>

#include "document/settings.h"
#include "engine/builder.h"

namespace tiefbild::document {

struct ViewingChoices {
    bool crossed = false;
    int period = engine::kRandomPeriod;
    engine::RandomAlphabet alphabet = engine::RandomAlphabet::Windows1252;
    bool guideDots = false;

    bool operator==(const ViewingChoices&) const = default;
};

ViewingChoices ReadViewing(const Settings& settings);

// All four keys in one write.
SettingsWrite WriteViewing(Settings& settings, const ViewingChoices& choices);

// engine::BuildStereogram with the choices: the period and the alphabet of random cells, and for
// crossed eyes every row turned round within the whole map's range of levels first (as
// `tiefbild-build --cross` does). With the classic choices it is engine::BuildStereogram itself,
// byte for byte.
std::string BuildStereogram(std::string_view depthMap, std::string_view word,
                            engine::RandomSource& random, const ViewingChoices& choices);

}  // namespace tiefbild::document
