// The tables from which the scripted driver makes its boards and channels.
#pragma once

#include <tessacq_params.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Testing::Script {

/// An enumeration, a handle and an address are all held as integers.
using Value = std::variant<std::int64_t, double, std::string>;

struct Item {
    std::string name;
    int value;
};

/// Made by one of the four functions below, then refined: Integer(TQ_Gain, 0).Range(0, 9).In(category).
struct Parameter {
    TqParamId id;
    std::uint32_t type; ///< of one element
    std::string name;
    Value value;
    std::vector<Item> items{};
    std::vector<int> allowedItems{}; ///< empty: the record has no filter
    int elementCount = 0;            ///< 0: not a collection
    int min = INT32_MIN;
    int max = INT32_MAX;
    std::uint32_t category = 0;
    std::uint32_t level = TQ_LEVEL_EXPERT;

    Parameter Range(int lowest, int highest) &&;
    Parameter Elements(int count) &&;
    /// Filters an enumeration down to these values.
    Parameter Only(std::vector<int> values) &&;
    /// `levelWord` is a TQ_LEVEL_ code with its flags.
    Parameter In(std::uint32_t categoryNumber, std::uint32_t levelWord = TQ_LEVEL_EXPERT) &&;
    Parameter ReadOnly() &&;
    Parameter Named(std::string newName) &&;
};

// Names, and items unless they are given, come from the driver's registry.
Parameter Integer(TqParamId id, std::int64_t value);
Parameter Float(TqParamId id, double value);
Parameter Text(TqParamId id, std::string value);
Parameter Enum(TqParamId id, int value, std::vector<Item> items = {});

/// The id that the registry gives a name or an alias, in any case; else TQ_NO_PARAM_ID.
TqParamId RegisteredId(const std::string& name);

/// In both lists a later row replaces an earlier one of the same id.
struct Board {
    std::vector<Parameter> parameters;
    /// A channel also gets the board's name, identifier, type and connectors.
    std::vector<Parameter> channelParameters;
};

/// A Pellian Quelt 2, "QUELT2_1001", with connectors VID1 to VID4.
Board VideoBoard();
/// A Corvex Fenn, "FENN_2002", with a Bayer camera on connector A or B: white balance, lookup tables,
/// four windows, input and output lines.
Board AreaScanBoard();
/// A Tintara, "TINTARA_3003", with a colour line-scan camera on connector X: shading correction and
/// lookup tables.
Board LineScanBoard();

} // namespace Testing::Script
