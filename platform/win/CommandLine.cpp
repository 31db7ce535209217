/*
 * Splits a command line in one left-to-right pass, collecting the current argument and tracking
 * whether it has begun and whether a quote is open. Quotes only switch grouping, so quoted and
 * unquoted pieces that touch form one argument.
 */
#include "win/CommandLine.h"

namespace Win {

std::vector<std::string> SplitCommandLine(const std::string& strCommandLine) {
    std::vector<std::string> args;
    std::string current;
    bool inArg = false;
    bool quoted = false;
    const std::size_t n = strCommandLine.size();
    for (std::size_t i = 0; i < n;) {
        char c = strCommandLine[i];
        if ((c == ' ' || c == '\t') && !quoted) {
            if (inArg) args.push_back(current);
            current.clear();
            inArg = false;
            ++i;
            continue;
        }
        // Set by a quote as well, so "" yields an empty argument instead of none.
        inArg = true;
        if (c == '\\') {
            std::size_t slashes = 0;
            while (i < n && strCommandLine[i] == '\\') {
                ++slashes;
                ++i;
            }
            // Backslashes are halved only before a quote. Two of them give one backslash, and the
            // quote is left for the next turn to toggle grouping; three give one backslash and a
            // literal quote, consumed here.
            if (i < n && strCommandLine[i] == '"') {
                current.append(slashes / 2, '\\');
                if (slashes % 2 == 1) {
                    current.push_back('"');
                    ++i;
                }
            } else {
                current.append(slashes, '\\');
            }
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
            ++i;
            continue;
        }
        current.push_back(c);
        ++i;
    }
    // Stores the last argument, which no blank follows; an unclosed quote simply runs to the end.
    if (inArg) args.push_back(current);
    return args;
}

}  // namespace Win
