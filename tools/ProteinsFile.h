#pragma once
// The proteins of a family file to predict, read in a workspace of their own so that the
// project's family stays as it is.

#include <string>

#include "analysis/Prediction.h"

// Reads the file in any family format, every entry of a foreign file taken, as convert
// reads it. False with what the reader said in `why` (one message a line); with echo the
// messages also go to standard error as kelmor-batch prints them.
bool ReadProteinsFile(const std::string& path, ProteinsToPredict& proteins, std::string& why, bool echo);
