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

// Reads "planets.tsr": one block per planet type, then a line "!".
// Raises EFOpenError, EConvertError, EStringListError as the string list and
// StrToInt do, and Exception "Ungültige Planetendatei <file>: Zeile <n>: ..."
// (n counted from 0) for a negative or absurd size, a field type outside
// 0..14 or an eleventh block before the "!" line.
void LoadPlanets();

// Reads "buildings.tsr" (55 blocks of 39 lines), then sets the built-in BSP
// values of buildings 0, 1, 2, 45, 50 and 51.
void LoadBuildings();

// The 17 built-in terraformings with their captions, results and costs.
// Never fails.
void InitTerraformings();

// Reads "ressources.tsr" (16 pairs of name and icon lines).
void LoadRessources();
