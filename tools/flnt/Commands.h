// Subcommands of the flnt tool. Each takes the arguments after its name and returns the
// process exit status; messages go to the given streams.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace fl::flnt {

int RunConfig(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Project files and background sets: the exit status is the operation's result code.
int RunInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunResave(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The check before ordering: 0 clean, 1 warnings, 2 errors, 3 not checked.
int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunSets(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Books made and filled: new, add, autofill. autofill reads the layouts of programFolder
// (the executable's folder when empty).
int RunNew(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunAdd(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunAutofill(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const std::string& programFolder = "");

}  // namespace fl::flnt
