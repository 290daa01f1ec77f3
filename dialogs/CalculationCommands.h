#pragma once
// The frame's commands of the Calculation menu and the results, carried out with the
// dialogs of this directory. `frame` owns the dialogs.

class DataCommon;
class QWidget;

// Factors Definition: the number of factors and the factor sets.
void RunFactorsDefinition(DataCommon& common, QWidget* frame);
// Settings for 3D functions: the cutoff radius and its atoms; after OK the neighbours of the
// current site are found again and the views redrawn.
void RunCutoffSettings(DataCommon& common, QWidget* frame);
// Gaps Treatment Mode, after the user has agreed to lose a result table.
void RunGapsTreatment(DataCommon& common, QWidget* frame);
// Analysis: checks the inputs, runs the search with its progress, then shows the results.
void RunAnalysis(DataCommon& common, QWidget* frame);
// Results: the table of results of the last run.
void RunResultsViewer(DataCommon& common, QWidget* frame);
// Permutation test: the kept results against the best fits of random activities.
void RunPermutationDialog(DataCommon& common, QWidget* frame);
// Cross-validate search: the whole search again without each fold of the proteins.
void RunCrossValidateDialog(DataCommon& common, QWidget* frame);
// Save Results: the table-of-results report.
void RunSaveResults(DataCommon& common, QWidget* frame);
