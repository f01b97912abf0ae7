#pragma once
// The area of a marker building: adds (add true) or removes the area of
// `building` centred on the surface position column, row when the building
// is one of the two marker buildings; any other building marks nothing.
void MarkArea(bool add, int building, int column, int row);
