// What both command-line tools share: their exit codes, the result of reading their arguments,
// the option tables' lookup, the argument loop, the wording of the faults it finds, and the
// line a message is printed as. Options come from a tool's own table,
// by name: "--name value" or "--name=value" for one that takes a value, "--" ends the options,
// and one operand (a file, "-" included) may stand anywhere. A table entry has `name`,
// `takesValue` and `apply(Options&, value)`, which returns false for a value it refuses.
//   {"--seed", "7", "map.txt"}  -> seed applied, operand "map.txt"
//   {"--seed"}                  -> MissingValue, offending "--seed"
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "text/utf8.h"

namespace tiefbild::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitIo = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoStereogram = 3;  // --reveal: no line fits better than chance

// Error is a tool's own enum: None, the faults WalkArguments finds, and any of its own.
template <typename Options, typename Error>
struct Parsed {
    Options options;
    Error error = Error::None;
    std::string offending;  // the argument the error is about
    std::string other;      // for an error about two arguments, the other one
};

// The entry of an option table with this name, or nullptr.
template <typename Spec, std::size_t Size>
const Spec* FindByName(const Spec (&table)[Size], std::string_view name) {
    for (const Spec& spec : table) {
        if (spec.name == name) return &spec;
    }
    return nullptr;
}

// Walks `args`, applying options to `options` and putting the operand into `operand` (and
// setting `operandGiven`, since an empty operand is one too); `given` collects the table entries
// used, in order. Stops at the first problem: sets `error` to one of
// Error's UnknownOption, MissingValue, BadValue or ExtraOperand and `offending` to what it is
// about, and returns false.
template <typename Error, typename Spec, typename Options, typename Find>
bool WalkArguments(const std::vector<std::string>& args, Find find, Options& options,
                   std::string& operand, bool& operandGiven, std::vector<const Spec*>& given,
                   Error& error, std::string& offending) {
    const auto fail = [&](Error why, std::string_view what) {
        error = why;
        offending = what;
        return false;
    };
    operandGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (isOption && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!isOption) {
            if (operandGiven) return fail(Error::ExtraOperand, arg);
            operand = arg;
            operandGiven = true;
            continue;
        }
        const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
        const std::string_view name = arg.substr(0, equals);
        const Spec* spec = find(name);
        if (spec == nullptr) return fail(Error::UnknownOption, name);
        std::string_view value;
        if (equals != std::string_view::npos) {
            if (!spec->takesValue) return fail(Error::BadValue, arg);
            value = arg.substr(equals + 1);
        } else if (spec->takesValue) {
            if (i + 1 >= args.size()) return fail(Error::MissingValue, name);
            value = args[++i];
        }
        if (!spec->apply(options, value)) {
            return fail(Error::BadValue, std::string(name) + " " + std::string(value));
        }
        given.push_back(spec);
    }
    return true;
}

// The message for a fault WalkArguments finds, with `quoted` the offending argument as shown and
// `operand` what the tool's one operand is ("FILE"); empty for any other error.
template <typename Error>
std::string WalkFaultMessage(Error error, const std::string& quoted, std::string_view operand) {
    switch (error) {
        case Error::UnknownOption:
            return "unknown option " + quoted;
        case Error::MissingValue:
            return "option " + quoted + " needs a value";
        case Error::BadValue:
            return "bad value in " + quoted;
        case Error::ExtraOperand:
            return "only one " + std::string(operand) + " may be given, not also " + quoted;
        default:
            return {};
    }
}

// The whole of `value` as a number; false for anything else ("", "12x", "-"). As with
// std::from_chars, `number` is left alone when no number could be read at all.
template <typename Number>
bool ReadWholeNumber(std::string_view value, Number& number) {
    const char* const end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, number);
    return !value.empty() && error == std::errc() && stop == end;
}

// The same, and false too for a number outside low..high.
template <typename Number>
bool ReadWholeNumber(std::string_view value, Number low, Number high, Number& number) {
    return ReadWholeNumber(value, number) && number >= low && number <= high;
}

// Control characters: C0, DEL and C1 (a terminal takes U+009B as the start of a command).
inline bool IsControlCharacter(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// True for well-formed UTF-8 without control characters: text that can stand in a one-line
// message or a page's title as it is.
inline bool IsPrintableUtf8(std::string_view text) {
    while (!text.empty()) {
        char32_t code = 0;
        const std::size_t length = text::DecodeUtf8(text, code);
        if (length == 0 || IsControlCharacter(code)) return false;
        text.remove_prefix(length);
    }
    return true;
}

// An argument, a file name or a library's words as a message shows them: the bytes of control
// characters and the bytes that are not UTF-8 as \xNN, so that the message stays on its one line
// and in the terminal's encoding whatever was typed or named.
//   Shown("a\nb") == "a\\x0Ab", Shown("\xFFname") == "\\xFFname", Shown("Grüße") == "Grüße"
inline std::string Shown(std::string_view text) {
    std::string shown;
    while (!text.empty()) {
        char32_t code = 0;
        std::size_t length = text::DecodeUtf8(text, code);
        const bool plain = length > 0 && !IsControlCharacter(code);
        if (length == 0) length = 1;
        if (plain) {
            shown.append(text.substr(0, length));
        } else {
            for (std::size_t i = 0; i < length; ++i) {
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\x%02X",
                              static_cast<unsigned char>(text[i]));
                shown += escape;
            }
        }
        text.remove_prefix(length);
    }
    return shown;
}

inline void PrintLine(std::FILE* stream, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
}

// Where an earlier save of `file`, cut off by a crash while it wrote the file in place, left the
// file's content from before it: one line each, so that nobody believes that content lost.
inline void TellInterruptedSaves(std::FILE* stream, std::string_view program,
                                 const std::filesystem::path& file,
                                 const std::vector<std::filesystem::path>& backups) {
    for (const std::filesystem::path& backup : backups) {
        PrintLine(stream, std::string(program) + ": an earlier save of " + Shown(file.string()) +
                              " was cut off; the content from before it is kept in " +
                              Shown(backup.string()));
    }
}

}  // namespace tiefbild::cli
