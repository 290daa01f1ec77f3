#pragma once
// Limits of the workspace; files and dialogs rely on them.

constexpr int kMaxSeqHandles = 150;  // a read that would reach this many sequences is refused
constexpr int kMaxSequences = 149;
constexpr int kMaxAlignLength = 6499;
constexpr int kColumnBlock = 6500;   // per-column arrays and the structure row
constexpr int kMaxNameLength = 79;
constexpr int kMaxPathLength = 79;
constexpr int kMaxSites = 50;
constexpr int kFactorSets = 8;
constexpr int kMaxSetFunctions = 15;
constexpr int kMaxSetProperties = 100;
constexpr int kMaxProperties = 99;
constexpr int kPropertyColumns = 22; // A C D E F G H I K L M N P Q R S T V W Y B Z
constexpr int kMaxFactors = 8;
constexpr int kMaxResults = 49;
constexpr int kPaletteSize = 16;
constexpr int kTextElements = 5;
constexpr int kStyles3D = 12;
constexpr int kFindPatternLength = 9;
