#pragma once

#include <string>
#include <string_view>

// Small path helpers of the program's own module.
namespace ModOther {

// The parts of a path. Folders are separated by "\" or "/", so names typed in the Windows form
// and the platform's own paths split alike.
struct PathParts
{
    std::string root; // "\\server", "C:" or "C:\"; empty for other paths
    std::string folder; // everything before the last separator, without it
    std::string fileName; // everything after it
    std::string baseName; // the file name before its last "."
    std::string extension; // after the last ".", without the dot; empty when there is none
};

// Splits `path` as the program's file commands expect:
//  - the last separator divides folder and file name; without one, the last ":" does (a drive
//    and a relative name), and without that the whole path is the file name;
//  - a path that starts with two separators and has no other ("\\server") is a root only;
//  - the file name splits at its last "." into base name and extension;
//  - the root of a folder "\\server\share..." is "\\server", of a folder "C:" it is "C:\", and
//    of a folder "C:\..." it is "C:".
PathParts SplitPath(std::string_view path);

} // namespace ModOther
