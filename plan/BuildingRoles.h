#pragma once
// What the special buildings mean for the plan's bookkeeping: their shares
// in the staff maxima and whether they ever run.

// Scientists that a running building allows (10 for 26 and 39, 5 for 25).
int ScienceShare(int building);
// Holodeck operators that a running building allows (4 for 4 and 5).
int HolodeckShare(int building);
// Environmentalists that a standing building allows (10 for 9); it counts
// while the building stands, as this building never runs.
int EnvironmentalistShare(int building);
// Buildings that are put up out of operation and have no on/off entry
// (9, 10, 50, 51).
bool WithoutOperation(int building);
