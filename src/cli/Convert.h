#pragma once

#include <string>
#include <vector>

namespace cli {

// Runs the converter on its arguments (without the program name); returns the exit status.
int run(const std::vector<std::string> &args);
// Whether the job renders (text, images) and so needs a GUI application object.
bool needsGuiApplication(const std::vector<std::string> &args);

} // namespace cli
