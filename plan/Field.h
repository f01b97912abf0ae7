#pragma once
// One field of the plan.

class Field {
public:
    int building = 0;        // building number 0..54, -1 for none (a new plan sets -1)
    bool active = false;     // the building is in operation; meaningful only while `built`
    bool built = false;      // true exactly while `building` is 0 or more
    int fieldType = 0;       // current field type 0..14
    int radius2Markers = 0;  // radius-2 marker areas covering the field
    int radius1Markers = 0;  // radius-1 marker areas covering the field (surface only)
};
