#pragma once
// The catalogue index constants: the building numbers and
// planet types to which the planner's rules attach special behaviour. In
// the design they are variables that ActPlan::Init sets to these values at
// every new plan; as the values never change, they are constants here, so
// every reader sees them from the start (no rule reads them before the
// first plan anyway).

constexpr int environmentalistBuilding = 9;
constexpr int largeAsteroidFieldPlanet = 9;
constexpr int smallAsteroidFieldPlanet = 7;
constexpr int iceAsteroidPlanet = 8;
constexpr int farmBuilding = 6;
constexpr int waterFarmBuilding = 8;
constexpr int farmBoostBuilding = 38;
constexpr int orbitalYieldBuilding = 36;
constexpr int desertYieldBuilding = 12;
constexpr int mountainYieldBuilding = 46;
constexpr int conditionalYieldBuilding = 48;
constexpr int reputationDrainBuilding = 35;
constexpr int scienceBuilding39 = 39;
constexpr int scienceBuilding25 = 25;
constexpr int scienceBuilding26 = 26;
constexpr int holodeckBuilding4 = 4;
constexpr int holodeckBuilding5 = 5;
constexpr int radius2MarkerBuilding = 31;
constexpr int radius1MarkerBuilding = 30;
constexpr int passiveBuilding = 10;
constexpr int passiveBspBuilding51 = 51;
constexpr int passiveBspBuilding50 = 50;
constexpr int uniqueOrbitalBuilding42 = 42;
constexpr int uniqueOrbitalBuilding43 = 43;
constexpr int baseBuilding0 = 0;
constexpr int baseBuilding1 = 1;
constexpr int baseBuilding2 = 2;
constexpr int workbeeStationBuilding = 32;
constexpr int orbitalTetherBuilding = 33;
constexpr int limitedBuilding47 = 47;
constexpr int limitedBuilding49 = 49;
constexpr int orbitalBuilding37 = 37;
constexpr int orbitalBuilding40 = 40;
constexpr int orbitalBuilding41 = 41;
constexpr int orbitalBuilding44 = 44;
constexpr int orbitalBuilding45 = 45;
constexpr int creditBuilding52 = 52;
constexpr int creditBuilding53 = 53;
constexpr int uniqueOrbitalBuilding54 = 54;
