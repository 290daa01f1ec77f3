#pragma once
// The subcommands of kelmor-batch; each gets the arguments after its name and returns
// the exit status.

#include <string>
#include <vector>

// convert IN OUT: reads a family and writes it in the format of OUT's extension.
int RunConvert(const std::vector<std::string>& args);
