// Test tool: the back end's description lines of item scripts, for the preview's cross-check.
// Reads scripts separated by NUL bytes on stdin; writes each script's lines, one per line
// ending in LF, followed by one NUL byte.
#include <iostream>
#include <iterator>
#include <string>

#include "commands/describe/translate.hpp"

int main() {
    std::ios::sync_with_stdio(false);
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\0', start);
        if (end == std::string::npos) end = input.size();
        for (const std::string& line :
             tovik::translate_item_script(std::string_view(input).substr(start, end - start)))
            std::cout << line << '\n';
        std::cout << '\0';
        start = end + 1;
    }
    return 0;
}
