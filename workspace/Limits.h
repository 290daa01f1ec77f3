#pragma once
// Limits of the workspace; files and dialogs rely on them. Proteins, columns, property
// scales and properties per factor set are bounded by memory only.

constexpr int kMaxNameLength = 79;
constexpr int kMaxPathLength = 79;
constexpr int kMaxSites = 50;
constexpr int kFactorSets = 8;
constexpr int kMaxSetFunctions = 15;
constexpr int kPropertyColumns = 22; // A C D E F G H I K L M N P Q R S T V W Y B Z
constexpr int kMaxFactors = 8;
// Results kept by an analysis: the MaxResults setting, within these bounds.
constexpr int kDefaultMaxResults = 49;
constexpr int kMinMaxResults = 1;
constexpr int kMaxMaxResults = 10000;
constexpr int kPaletteSize = 16;
constexpr int kTextElements = 5;
constexpr int kStyles3D = 12;
constexpr int kFindPatternLength = 9;
