// tovik-command-list: writes the command table (lib/command_list.hpp) to a file for the front
// end's bundle, leaving the file untouched when its text is unchanged.
//   tovik-command-list OUT_FILE
#include "lib/command_list.hpp"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tovik-command-list OUT_FILE\n";
        return 2;
    }
    const std::string text = tovik::command_list_text(tovik::command_table());
    std::ifstream in(argv[1], std::ios::binary);
    if (in && std::string(std::istreambuf_iterator<char>(in), {}) == text) return 0;
    in.close();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "tovik-command-list: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
