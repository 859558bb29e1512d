/*
 * Parses tiefbild-build's arguments from one table, kOptions, whose rows hold each option's name,
 * whether it takes a value, its direction, what else it needs, up to two options it excludes, and
 * the function that stores its value. ParseArguments hands the table's lookup to WalkArguments,
 * which fills BuildOptions and the list `given`. CheckCombinations then applies the rules between
 * options in a fixed order, and the first rule broken is the one reported. ArgumentMessage turns
 * that result into one line, and every option name it uses comes from the table. A static_assert
 * ties the table's order to the BuildOption enum, so an option's row is found by indexing the
 * table with the option's number.
 */
#include "cli/buildoptions.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tiefbild::cli {

namespace {

using Option = BuildOption;

// Which direction an option belongs to.
enum class Mode : std::uint8_t { Both, Build, Reveal };
// What else an option needs.
enum class Needs : std::uint8_t { Nothing, Page, Picture, PageOrPicture, RandomCharacters };

using Apply = bool (*)(BuildOptions& options, std::string_view value);  // false: value refused

// One row of the table; the row at index i must describe BuildOption i.
struct OptionSpec {
    Option id;
    std::string_view name;
    bool takesValue;
    Mode mode;
    Needs needs;
    // Options this one excludes; given together, this one is refused.
    std::array<Option, 2> excludes;
    // Called with the option's value, or with an empty view for a flag or for a kind chosen by the
    // output file's name. It may store a value and then refuse it.
    Apply apply;
};

// Used by rows that exclude nothing; Option::None entries are skipped when exclusions are checked.
constexpr std::array<Option, 2> kNoExclusion = {Option::None, Option::None};

// The value as given; the option's name goes in front once the walk is done.
bool ReadPeriod(BuildOptions& options, std::string_view value, int& period) {
    // A refused number returns false before periodOption is set, so a refused period never reaches
    // the range check.
    if (!ReadWholeNumber(value, period)) return false;
    options.periodOption = value;
    return true;
}

using output::kMaxCellHeight;
using output::kMinCellHeight;

// One function for each bool field, taken as a pointer to member, so every plain flag row shares
// one body; a flag has no value to refuse, so it always succeeds.
template <auto Field>
bool SetTrue(BuildOptions& options, std::string_view) {
    options.*Field = true;
    return true;
}

// The range of a period depends on the direction, so it is checked once all options are read.
constexpr OptionSpec kOptions[] = {
    {Option::Crlf, "--crlf", false, Mode::Both, Needs::Nothing, kNoExclusion,
     SetTrue<&BuildOptions::crlf>},
    {Option::Reveal, "--reveal", false, Mode::Both, Needs::Nothing, kNoExclusion,
     SetTrue<&BuildOptions::reveal>},
    {Option::Width, "--width", true, Mode::Both, Needs::RandomCharacters, kNoExclusion,
     [](BuildOptions& o, std::string_view v) {
         // Passes through ReadPeriod so that periodOption records this value; --width 16 gives
         // period 15.
         int width = 0;
         if (!ReadPeriod(o, v, width)) return false;
         o.period = width > 0 ? width - 1 : -1;  // no width below 1 is in any range
         return true;
     }},
    {Option::Period,
     "--period",
     true,
     Mode::Both,
     Needs::RandomCharacters,
     {Option::Width, Option::None},
     [](BuildOptions& o, std::string_view v) { return ReadPeriod(o, v, o.period); }},
    {Option::Parallel, "--parallel", false, Mode::Both, Needs::Nothing, kNoExclusion,
     [](BuildOptions& o, std::string_view) {
         o.viewing = engine::Viewing::Parallel;
         return true;
     }},
    {Option::Cross,
     "--cross",
     false,
     Mode::Both,
     Needs::Nothing,
     {Option::Parallel, Option::None},
     [](BuildOptions& o, std::string_view) {
         // Shares the viewing field with --parallel; because this row excludes --parallel, giving
         // both is refused and the last one given never decides the result.
         o.viewing = engine::Viewing::Cross;
         return true;
     }},
    {Option::FromLeft, "--from-left", false, Mode::Reveal, Needs::Nothing, kNoExclusion,
     [](BuildOptions& o, std::string_view) {
         o.side = engine::CopySide::Left;
         return true;
     }},
    {Option::FromRight,
     "--from-right",
     false,
     Mode::Reveal,
     Needs::Nothing,
     {Option::FromLeft, Option::None},
     [](BuildOptions& o, std::string_view) {
         // Shares the side field with --from-left, which this row excludes.
         o.side = engine::CopySide::Right;
         return true;
     }},
    {Option::Verbose, "--verbose", false, Mode::Reveal, Needs::Nothing, kNoExclusion,
     SetTrue<&BuildOptions::verbose>},
    {Option::Word, "--word", true, Mode::Build, Needs::Nothing, kNoExclusion,
     [](BuildOptions& o, std::string_view v) {
         // An empty value is accepted and leaves random characters, because only a non-empty word
         // makes the period options and --ascii conflict.
         o.word = v;
         return true;
     }},
    {Option::Seed, "--seed", true, Mode::Build, Needs::Nothing, kNoExclusion,
     [](BuildOptions& o, std::string_view v) {
         // Read into a local first, so seed stays unset when the number is refused.
         std::uint64_t seed = 0;
         if (!ReadWholeNumber(v, seed)) return false;
         o.seed = seed;
         return true;
     }},
    {Option::Html, "--html", false, Mode::Build, Needs::Nothing, kNoExclusion,
     SetTrue<&BuildOptions::html>},
    {Option::Svg,
     "--svg",
     false,
     Mode::Build,
     Needs::Nothing,
     {Option::Html, Option::None},
     SetTrue<&BuildOptions::svg>},
    {Option::Png,
     "--png",
     false,
     Mode::Build,
     Needs::Nothing,
     {Option::Html, Option::Svg},
     SetTrue<&BuildOptions::png>},
    {Option::OutputShort, "-o", true, Mode::Both, Needs::Nothing, kNoExclusion,
     [](BuildOptions& o, std::string_view v) {
         // -o and --output write the same field; the name is stored before it is checked, and an
         // empty name is refused.
         o.output = v;
         return !v.empty();
     }},
    {Option::Output, "--output", true, Mode::Both, Needs::Nothing, kNoExclusion,
     [](BuildOptions& o, std::string_view v) {
         o.output = v;
         return !v.empty();
     }},
    {Option::Title, "--title", true, Mode::Both, Needs::Page, kNoExclusion,
     [](BuildOptions& o, std::string_view v) {
         // Stored before the check; whether the title is refused is decided by IsPrintableUtf8
         // alone.
         o.title = v;
         // The page declares UTF-8, and a control character is not allowed in a page's text.
         return IsPrintableUtf8(v);
     }},
    {Option::Lang, "--lang", true, Mode::Both, Needs::Page, kNoExclusion,
     [](BuildOptions& o, std::string_view v) {
         // Only the exact lowercase strings are accepted; for example, "DE" is refused.
         if (v != "de" && v != "en") return false;
         o.language = v == "de" ? PageLanguage::German : PageLanguage::English;
         return true;
     }},
    {Option::Dark, "--dark", false, Mode::Both, Needs::Picture, kNoExclusion,
     SetTrue<&BuildOptions::dark>},
    {Option::CellHeight, "--cell-height", true, Mode::Both, Needs::Picture, kNoExclusion,
     [](BuildOptions& o, std::string_view v) {
         // Bounded by the picture's own cell-height limits; a value outside them is refused.
         return ReadWholeNumber(v, kMinCellHeight, kMaxCellHeight, o.cellHeight);
     }},
    {Option::NoGuides, "--no-guides", false, Mode::Both, Needs::PageOrPicture, kNoExclusion,
     [](BuildOptions& o, std::string_view) {
         // Guides are on by default; --no-guides is the only way to turn them off.
         o.guides = false;
         return true;
     }},
    {Option::Help, "--help", false, Mode::Both, Needs::Nothing, kNoExclusion,
     SetTrue<&BuildOptions::help>},
    {Option::HelpShort, "-h", false, Mode::Both, Needs::Nothing, kNoExclusion,
     SetTrue<&BuildOptions::help>},
    {Option::Ascii, "--ascii", false, Mode::Build, Needs::RandomCharacters, kNoExclusion,
     [](BuildOptions& o, std::string_view) {
         // Needs random characters, so with a non-empty word this option becomes a Conflict.
         o.alphabet = engine::RandomAlphabet::Ascii;
         return true;
     }},
};

// True only when each row's id equals its index and the row count equals Option::None's value. A
// missing, extra or moved row therefore stops compilation.
constexpr bool InOrder() {
    for (std::size_t i = 0; i < std::size(kOptions); ++i) {
        if (static_cast<std::size_t>(kOptions[i].id) != i) return false;
    }
    return std::size(kOptions) == static_cast<std::size_t>(Option::None);
}
static_assert(InOrder(), "kOptions must hold every Option once, in the enum's order");

// Indexes the table directly by the enum value; the static_assert above guarantees that this row
// is the option's own.
constexpr const OptionSpec& Spec(Option id) { return kOptions[static_cast<std::size_t>(id)]; }
std::string Name(Option id) { return std::string(Spec(id).name); }

// Used by the walk, and by ArgumentMessage, which checks the result for null when `offending` is
// not an option name.
const OptionSpec* FindOption(std::string_view name) { return FindByName(kOptions, name); }

// The kind of output a file's name ends in; Option::None for none.
Option KindOfName(std::string_view path) {
    // The text after the last dot, unless a '/' follows it: "out.d/map" has no kind, while
    // "Map.PNG" is lowercased and gives Png. "-" has no dot and so no kind.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return Option::None;
    std::string ending(path.substr(dot + 1));
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == "png") return Option::Png;
    if (ending == "svg") return Option::Svg;
    if (ending == "html" || ending == "htm") return Option::Html;
    return Option::None;
}

// True when the option belongs to the other direction, or when the page or picture it needs was
// not chosen. The RandomCharacters need is left to CheckCombinations.
bool Misplaced(const OptionSpec& spec, const BuildOptions& options) {
    const bool picture = options.svg || options.png;
    switch (spec.mode) {
        case Mode::Build:
            if (options.reveal) return true;
            break;
        case Mode::Reveal:
            if (!options.reveal) return true;
            break;
        case Mode::Both:
            break;
    }
    switch (spec.needs) {
        case Needs::Page:
            return !options.html;
        case Needs::Picture:
            return !picture;
        case Needs::PageOrPicture:
            return !picture && !options.html;
        case Needs::RandomCharacters:  // checked with the period, after the exclusions
        case Needs::Nothing:
            break;
    }
    return false;
}

// The rules between options; `given` holds each option given, in the order given.
ArgumentError CheckCombinations(const std::vector<const OptionSpec*>& given, BuildOptions& options,
                                std::string& offending, std::string& other) {
    // A linear scan; the list is only as long as the command line.
    const auto wasGiven = [&](Option id) {
        return std::any_of(given.begin(), given.end(),
                           [id](const OptionSpec* spec) { return spec->id == id; });
    };
    const auto fail = [&](ArgumentError error, std::string what) {
        offending = std::move(what);
        return error;
    };
    // Without --html, --svg or --png, a file named for one of them gets that kind; with one, a
    // file named for another is a mistake worth stopping for.
    if (const Option kind = KindOfName(options.output); kind != Option::None && !options.reveal) {
        // Sets the kind as if its flag had been given, for example "-o x.png" sets png, but does
        // not add the kind to `given`. --dark then passes Misplaced, and no exclusion can fire for
        // this implied option.
        if (!options.html && !options.svg && !options.png) {
            Spec(kind).apply(options, {});
        } else if (!wasGiven(kind)) {
            return fail(ArgumentError::OutputKind, options.output);
        }
    }
    // Checked in table order, so the option reported is the first misplaced one in enum order, not
    // in the order given on the command line.
    for (const OptionSpec& spec : kOptions) {
        if (wasGiven(spec.id) && Misplaced(spec, options))
            return fail(ArgumentError::Conflict, std::string(spec.name));
    }
    // The row that holds the exclusion is reported as offending and the excluded option as other:
    // --png with --svg gives "--png" and "--svg". With all three of --html, --svg and --png, the
    // Svg row comes first, so the result is "--svg" and "--html".
    for (const OptionSpec& spec : kOptions) {
        for (const Option excluded : spec.excludes) {
            if (excluded != Option::None && wasGiven(spec.id) && wasGiven(excluded)) {
                other = Name(excluded);
                return fail(ArgumentError::Exclusive, std::string(spec.name));
            }
        }
    }
    // At most one of the two can be here, because --period excludes --width above; the result is,
    // for example, "--width 12".
    for (const Option period : {Option::Width, Option::Period}) {
        if (wasGiven(period)) options.periodOption = Name(period) + " " + options.periodOption;
    }
    // With a word, the period options and --ascii are refused, because the word sets its own
    // period and characters. With --reveal, --word was already refused as misplaced.
    if (!options.reveal && !options.word.empty()) {
        for (const OptionSpec& spec : kOptions) {
            if (spec.needs == Needs::RandomCharacters && wasGiven(spec.id))
                return fail(ArgumentError::Conflict, std::string(spec.name));
        }
    }
    // Without a period option, period stays 0 and no range applies.
    if (options.periodOption.empty()) return ArgumentError::None;
    // The same period is judged by different ranges: --reveal reports BadValue, building reports
    // BuildPeriod. For example, --width 12 gives period 11 and is checked against the
    // random-character range.
    if (options.reveal) {
        if (options.period < engine::kMinRevealPeriod || options.period > engine::kMaxRevealPeriod)
            return fail(ArgumentError::BadValue, options.periodOption);
    } else if (options.period < engine::kMinRandomPeriod ||
               options.period > engine::kMaxRandomPeriod) {
        return fail(ArgumentError::BuildPeriod, options.periodOption);
    }
    return ArgumentError::None;
}

// The build-only check comes first, so --ascii with --reveal says "no use with --reveal", not the
// random-characters sentence. The last line serves the Reveal-only options used without --reveal.
std::string ConflictMessage(const OptionSpec& spec, const std::string& quoted, bool reveal) {
    if (reveal && spec.mode == Mode::Build)
        return "option " + quoted + " has no use with " + Name(Option::Reveal);
    switch (spec.needs) {
        case Needs::Page:
            return "option " + quoted + " works only with " + Name(Option::Html);
        case Needs::Picture:
            return "option " + quoted + " works only with " + Name(Option::Svg) + " or " +
                   Name(Option::Png);
        case Needs::PageOrPicture:
            return "option " + quoted + " works only with " + Name(Option::Svg) + ", " +
                   Name(Option::Png) + " or " + Name(Option::Html);
        case Needs::RandomCharacters:
            // --ascii and the period options give different reasons for clashing with a word.
            if (spec.id == Option::Ascii) {
                return "option " + quoted +
                       " works only with random characters; a word brings its own characters";
            }
            return "option " + quoted +
                   " works only with random characters; a word repeats at its own length";
        case Needs::Nothing:
            break;
    }
    return "option " + quoted + " works only with " + Name(Option::Reveal);
}

}  // namespace

// When the walk fails, its error and offending text are returned without checking combinations;
// pathGiven is not consulted afterwards.
ParsedArguments ParseArguments(const std::vector<std::string>& args) {
    ParsedArguments parsed;
    std::vector<const OptionSpec*> given;  // for the combinations checked at the end
    bool pathGiven = false;
    if (!WalkArguments(
            args, [](std::string_view name) { return FindOption(name); }, parsed.options,
            parsed.options.path, pathGiven, given, parsed.error, parsed.offending)) {
        return parsed;
    }
    parsed.error = CheckCombinations(given, parsed.options, parsed.offending, parsed.other);
    return parsed;
}

// spec is null when offending is not an option name, such as a period text like "--width 12" or an
// output file name.
std::string ArgumentMessage(const ParsedArguments& parsed) {
    const std::string quoted = "'" + Shown(parsed.offending) + "'";
    const OptionSpec* spec = FindOption(parsed.offending);
    // other is named first, so --svg followed by --png reads "'--svg' and '--png' exclude each
    // other".
    if (parsed.error == ArgumentError::Exclusive) {
        return "options '" + Shown(parsed.other) + "' and '" + Shown(parsed.offending) +
               "' exclude each other";
    }
    // States both measures, the period and the --width value one above it, together with the
    // default period used without either option.
    if (parsed.error == ArgumentError::BuildPeriod) {
        return "option " + quoted + ": random characters repeat every " +
               std::to_string(engine::kMinRandomPeriod) + " to " +
               std::to_string(engine::kMaxRandomPeriod) + " columns (" + Name(Option::Width) + " " +
               std::to_string(engine::kMinRandomPeriod + 1) + " to " +
               std::to_string(engine::kMaxRandomPeriod + 1) + "); " +
               std::to_string(engine::kRandomPeriod) + " without it";
    }
    // Conflict always names a table option; the null check only guards the lookup.
    if (parsed.error == ArgumentError::Conflict && spec != nullptr)
        return ConflictMessage(*spec, quoted, parsed.options.reveal);
    if (parsed.error == ArgumentError::OutputKind) {
        const Option kind = KindOfName(parsed.options.output);
        const BuildOptions& o = parsed.options;
        // The first of png, svg and html that is set names the option given; OutputKind is only
        // returned when one of them is set.
        const std::string given = o.png    ? Name(Option::Png)
                                  : o.svg  ? Name(Option::Svg)
                                  : o.html ? Name(Option::Html)
                                           : "plain text";
        return "the name of the output file " + quoted + " asks for " + Name(kind) + ", but " +
               given + " was given; give the matching option or another name";
    }
    // Every other error is worded by WalkFaultMessage, with "FILE" as the name of the operand.
    return WalkFaultMessage(parsed.error, quoted, "FILE");
}

// Checked in the order html, svg, png; the exclusions leave at most one of them set after a
// successful parse.
output::Form FormOf(const BuildOptions& options) {
    if (options.html) return output::Form::Page;
    if (options.svg) return output::Form::Svg;
    if (options.png) return output::Form::Png;
    return output::Form::Text;
}

std::string_view OptionName(BuildOption option) { return Spec(option).name; }

// Listed in table order, which is the enum's order.
std::vector<std::string_view> BuildOptionNames() {
    std::vector<std::string_view> names;
    for (const OptionSpec& spec : kOptions) names.push_back(spec.name);
    return names;
}

}  // namespace tiefbild::cli
