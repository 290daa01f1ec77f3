#pragma once
// A factor: one characteristic function of one property over one moving frame.

// Function codes; each code is also the string-table id of the function's name.
enum FactorFunctionCode : int {
    kFunctionAverage = 0,
    kFunctionMinimum = 1,
    kFunctionMaximum = 2,
    kFunctionAmplitude = 3,
    kFunctionSum = 4,
    kFunctionFirstMoment = 5, // five periodicity moments, codes 5..9
    kFunctionLastMoment = 9,
    kFunctionFirstSpatial = 10, // the simple functions over a spatial site, codes 10..14
    kSequenceFunctionCount = 10, // codes on offer without a structure
    kFunctionCount = 15,         // codes on offer with a structure
};

// The factor currently held by one combination slot of the analysis.
struct FactorSlot {
    int function = 0;
    int property = 0;
    int frameBegin = 0;    // first column of the frame
    int frameSize = 0;     // columns of the frame
    int propertyIndex = 0; // position of property in the set's property list
    int functionIndex = 0; // position of function in the set's function list
    bool operator==(const FactorSlot&) const = default;
};
