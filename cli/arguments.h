// The argument loop both command-line tools share. Options come from a tool's own table, by
// name: "--name value" or "--name=value" for one that takes a value, "--" ends the options,
// and one operand (a file, "-" included) may stand anywhere. A table entry has `name`,
// `takesValue` and `apply(Options&, value)`, which returns false for a value it refuses.
//   {"--seed", "7", "map.txt"}  -> seed applied, operand "map.txt"
//   {"--seed"}                  -> MissingValue, offending "--seed"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tiefbild::cli {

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

}  // namespace tiefbild::cli
