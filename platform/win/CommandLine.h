// CommandLine.h — splitting a Windows command line into its arguments.
//
// The rules of the Windows C runtime: blanks and tabs separate arguments;
// double quotes group text with blanks and are removed; 2n backslashes before
// a quote give n backslashes and the quote toggles grouping, 2n+1 give n and a
// literal quote; other backslashes are kept as they are (so "\\.\pipe\x" and
// "C:\dir\prog.exe" pass unchanged). Pure function, any thread.
#pragma once

#include <string>
#include <vector>

namespace Win {

std::vector<std::string> SplitCommandLine(const std::string& strCommandLine);

}  // namespace Win
