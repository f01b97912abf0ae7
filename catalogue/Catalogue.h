#pragma once
// The routines that fill the catalogue `info` (catalogue/Info.h). The main
// window calls them once, in this order: InitFields, LoadPlanets,
// LoadBuildings, InitTerraformings, LoadRessources. Each fills only its own
// part of `info`; the readers report failure only by an exception
// (platform/SysUtils.h) and keep what they stored before it.
//
// The catalogue files lie in the program's folder (ProgramFolder()).

// The 15 built-in field types with their names, picture folders and the
// buildings and terraformings allowed on each. Never fails.
void InitFields();

// Which lines of a planet block LoadPlanets reads. The designer lays out
// field types only: it passes over the ten planet values (block lines 5 to
// 14) without looking at them, so they cannot make it fail.
enum class PlanetValues { Read, Skip };

// Reads "planets.tsr": one block per planet type, then a line "!".
// Raises EFOpenError, EConvertError, EStringListError as the string list and
// StrToInt do, and Exception "Ungültige Planetendatei <file>: Zeile <n>: ..."
// (n counted from 1, as an editor counts) for a negative or absurd size, a
// field type outside 0..14 or an eleventh block before the "!" line. With
// PlanetValues::Skip the ten planet values are left as they are.
void LoadPlanets(PlanetValues values = PlanetValues::Read);

// Reads "buildings.tsr" (55 blocks of 39 lines), then sets the built-in BSP
// values of buildings 0, 1, 2, 45, 50 and 51.
void LoadBuildings();

// The 17 built-in terraformings with their captions, results and costs.
// Never fails.
void InitTerraformings();

// Reads "ressources.tsr" (16 pairs of name and icon lines).
void LoadRessources();
