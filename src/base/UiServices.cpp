/*
 * Gives the core one process-wide set of user-interface services, which starts as the headless set
 * and is swapped by installUiServices, while ui() hands out whichever set is installed.
 */
#include "base/UiServices.h"

#include <cstdio>

UiServices::Answer HeadlessUiServices::messageBox(
    const std::string &text, Buttons buttons, Icon, const std::string &)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    switch (buttons) {
    case Buttons::OK:
        return Answer::OK;
    case Buttons::OKCancel:
    case Buttons::YesNoCancel:
        return Answer::Cancel;
    case Buttons::YesNo:
        return Answer::No;
    }
    return Answer::OK;
}

namespace {
std::unique_ptr<UiServices> &current()
{
    // Built on first use, so code that runs during static initialisation already finds a set.
    static std::unique_ptr<UiServices> services = std::make_unique<HeadlessUiServices>();
    return services;
}
} // namespace

UiServices &ui()
{
    return *current();
}

std::unique_ptr<UiServices> installUiServices(std::unique_ptr<UiServices> services)
{
    // Null brings the headless set back, so ui() can dereference without a check.
    if (!services)
        services = std::make_unique<HeadlessUiServices>();
    std::swap(current(), services);
    return services;
}
