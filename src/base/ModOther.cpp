/*
 * Cuts a path into folder, file name, base name, extension and root by looking at its characters
 * only; the disk is never asked. SplitPath() finds the dividing separator, splits the file name at
 * its last dot and lets rootOf() derive the root from the folder it has just cut off.
 */
#include "base/ModOther.h"

namespace ModOther {

namespace {

    bool isSeparator(char c)
    {
        return c == '\\' || c == '/';
    }

    size_t lastSeparator(std::string_view text)
    {
        // The test comes before the decrement, so index 0 is still looked at and an empty text
        // ends the loop at once.
        for (size_t i = text.size(); i-- > 0;)
            if (isSeparator(text[i]))
                return i;
        return std::string_view::npos;
    }

    std::string rootOf(std::string_view folder)
    {
        if (folder.size() >= 2 && isSeparator(folder[0]) && isSeparator(folder[1])) {
            for (size_t i = 2; i < folder.size(); ++i)
                if (isSeparator(folder[i]))
                    return std::string(folder.substr(0, i));
            return std::string(folder);
        }
        // "C:\a.txt" leaves the folder "C:" and so gets the root "C:\", while "C:\dir\a.txt" has
        // the folder "C:\dir" and gets "C:".
        if (folder.size() == 2 && folder[1] == ':')
            return std::string(folder) + '\\';
        if (folder.size() >= 3 && folder[1] == ':' && isSeparator(folder[2]))
            return std::string(folder.substr(0, 2));
        return {};
    }

} // namespace

PathParts SplitPath(std::string_view path)
{
    PathParts parts;
    const size_t separator = lastSeparator(path);
    std::string_view folder, fileName;
    if (separator == std::string_view::npos) {
        const size_t colon = path.rfind(':');
        if (colon != std::string_view::npos) {
            // The colon goes to neither side: "C:a.txt" gives folder "C" and file name "a.txt",
            // and rootOf("C") is empty.
            folder = path.substr(0, colon);
            fileName = path.substr(colon + 1);
        } else {
            fileName = path;
        }
    } else if (separator == 1 && isSeparator(path[0])) {
        parts.root = std::string(path);
        return parts;
    } else {
        folder = path.substr(0, separator);
        fileName = path.substr(separator + 1);
    }
    parts.folder = std::string(folder);
    parts.fileName = std::string(fileName);
    const size_t dot = fileName.rfind('.');
    // "a.tar.gz" gives "a.tar" and "gz"; ".rc" gives an empty base name and "rc".
    if (dot == std::string_view::npos) {
        parts.baseName = parts.fileName;
    } else {
        parts.baseName = std::string(fileName.substr(0, dot));
        parts.extension = std::string(fileName.substr(dot + 1));
    }
    parts.root = rootOf(folder);
    return parts;
}

} // namespace ModOther
