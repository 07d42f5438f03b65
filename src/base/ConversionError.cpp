/*
 * Builds errors that pair a vberr number with its text: each factory looks the text up through
 * vberr::description() and hands both to the constructor along with the caller's source. what()
 * and description() therefore return the same words, and the source is kept apart from them.
 */
#include "base/ConversionError.h"

// The base class is initialised first and copies the description; only then is the string moved
// into m_description, so what() keeps its text.
ConversionError::ConversionError(int number, std::string description, std::string source)
    : std::runtime_error(description)
    , m_number(number)
    , m_description(std::move(description))
    , m_source(std::move(source))
{ }

ConversionError ConversionError::overflow(std::string source)
{
    return { vberr::Overflow, vberr::description(vberr::Overflow), std::move(source) };
}

ConversionError ConversionError::typeMismatch(std::string source)
{
    return { vberr::TypeMismatch, vberr::description(vberr::TypeMismatch), std::move(source) };
}

ConversionError ConversionError::subscript(std::string source)
{
    return { vberr::Subscript, vberr::description(vberr::Subscript), std::move(source) };
}

ConversionError ConversionError::invalidIndex(std::string source)
{
    return { vberr::InvalidPropertyIndex, vberr::description(vberr::InvalidPropertyIndex),
        std::move(source) };
}

// Each vberr constant has a case, so the default text is left for other numbers, such as 5.
std::string vberr::description(int number)
{
    switch (number) {
    case Overflow:
        return "Overflow";
    case OutOfMemory:
        return "Out of memory";
    case Subscript:
        return "Subscript out of range";
    case TypeMismatch:
        return "Type mismatch";
    case InputPastEnd:
        return "Input past end of file";
    case InvalidFileFormat:
        return "Invalid file format";
    case NestingTooDeep:
        return "Out of stack space";
    case FileNotFound:
        return "File not found";
    case PermissionDenied:
        return "Permission denied";
    case PathFileAccess:
        return "Path/File access error";
    case InvalidPropertyIndex:
        return "Invalid property array index";
    default:
        return "Application-defined or object-defined error";
    }
}
