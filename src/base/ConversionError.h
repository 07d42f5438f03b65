#pragma once

#include <stdexcept>
#include <string>

// The error that readers of drawing text and the value conversions raise. It carries the error
// number and description that the program's messages show ("Error 13 loading file ..."), so the
// numbers are those users of the earlier program know: 6 overflow, 9 subscript, 13 type
// mismatch, 381 invalid property array index, and the file errors 53, 70, 75.
class ConversionError : public std::runtime_error
{
public:
    ConversionError(int number, std::string description, std::string source = {});

    int number() const { return m_number; }
    const std::string &description() const { return m_description; }
    const std::string &source() const { return m_source; }

    static ConversionError overflow(std::string source = {});
    static ConversionError typeMismatch(std::string source = {});
    static ConversionError subscript(std::string source = {});
    static ConversionError invalidIndex(std::string source = {});

private:
    int m_number;
    std::string m_description;
    std::string m_source;
};

namespace vberr {
constexpr int Overflow = 6;
constexpr int Subscript = 9;
constexpr int TypeMismatch = 13;
constexpr int OutOfMemory = 7;
constexpr int FileNotFound = 53;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int InvalidPropertyIndex = 381;
constexpr int NestingTooDeep = 28; // "Out of stack space", what a runaway recursion reported
constexpr int InputPastEnd = 62; // a drawing cut short
constexpr int InvalidFileFormat = 321; // a drawing with text past its end, or points missing

std::string description(int number);
} // namespace vberr
