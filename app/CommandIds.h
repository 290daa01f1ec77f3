#pragma once
// Ids of the menu and tool-bar commands. Each is also the string id of its help text.

enum CommandId : int {
    CmOpenProperty = 1025,
    CmOpenSequences = 1026,
    CmAddSequences = 1027,
    CmLoadStructure = 1028,
    CmLoadProject = 1029,
    CmChangeActivity = 1030,
    CmSaveResults = 1031,
    CmSaveProject = 1032,
    CmSaveFamily = 1033,
    CmSaveCurrentSite = 1034,
    CmCloseProperty = 1035,
    CmCloseSequences = 1036,
    CmDeleteGrayed = 1037,
    CmCloseStructure = 1038,
    CmExit = 1039,
    CmShowSites = 1042,
    CmSiteCut = 1043,
    CmSiteCopy = 1044,
    CmSitePaste = 1045,
    CmSiteClear = 1046,
    CmSpatialEnvironment = 1048,
    CmAlign = 1049,
    CmFind = 1050,
    CmFindAgain = 1051,
    CmFindBackward = 1052,
    CmGapsMode = 1056,
    CmSettings3DFunctions = 1057,
    CmPropertyInStatus = 1058,
    CmScreenMode = 1059,
    CmCustomizeSequences = 1061,
    CmCustomize3D = 1062,
    CmSortSequences = 1063,
    CmChangingAminoAcid = 1065,
    CmFactorsDefinition = 1066,
    CmAnalysis = 1067,
    CmResults = 1068,
    CmAbout = 1069,
    CmHelpIndex = 1070,
    CmPermutationTest = 1071,
    CmFit3D = 1072,
    CmCrossValidate = 1073,
    CmUndo = 1081,
    CmRedo = 1082,
    CmCopySiteText = 1083,
    CmKeys = 1084,
    CmImportActivities = 1086,
    CmTile = 24336,
    CmCascade = 24337,
};

// Help texts that are not command ids: the menu-bar popups (first id plus position) and the
// two window arrangements.
constexpr int kPopupHelpBase = 1998;
constexpr int kEditPopupHelp = 2007;
constexpr int kRecentFilesHelp = 1085;
constexpr int kCascadeHelp = 300;
constexpr int kTileHelp = 301;
