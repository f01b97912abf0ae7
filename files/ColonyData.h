#pragma once
// A colony file read and checked into plain values, before anything of the
// current plan is touched.
#include <array>
#include <vector>

#include "platform/AnsiString.h"

class TStringList;

struct ColonyField {
    int fieldType = 0;
    bool active = false;
    int building = -1;
    std::array<int, 16> terraformingCosts{};
};

struct ColonyData {
    int versionClass = 0;
    int planetType = 0;

    bool hasReputation = false;  // every class but -1
    AnsiString reputationText;   // shown as it stands in the file
    int reputation = 0;

    std::array<int, 16> terraformingCosts{};
    std::array<int, 16> buildingCosts{};

    std::vector<std::vector<ColonyField>> surface;  // [column][row]
    std::vector<std::vector<ColonyField>> orbit;

    int housing = 0, workers = 0, environmentalists = 0;
    int holodeckOperators = 0, scientists = 0, soldiers = 0;

    bool hasLimit = false;  // the optional block is present
    bool limitOn = false;
    int populationLimit = 0;
    AnsiString populationLimitText;

    bool hasSecondReputation = false;  // class 0 repeats it after the limit
    AnsiString secondReputationText;
    int secondReputation = 0;

    bool hasInitialFieldTypes = false;  // class 2 only
    std::vector<std::vector<int>> initialSurface;  // [column][row]
    std::vector<std::vector<int>> initialOrbit;
};

// Reads every line the file's layout names, with the class library's errors
// for missing lines and non-numbers, and rejects values the plan cannot hold
// (planet type, field types, building numbers, an active field without a
// building). The grid sizes come from the planet catalogue.
ColonyData ParseColony(const TStringList& lines);
