// tovik-command-list: writes the command table (lib/command_list.hpp) and the refusal codes to
// files for the front end's bundle, leaving a file untouched when its text is unchanged.
//   tovik-command-list COMMANDS_FILE CODES_FILE
#include "lib/command_list.hpp"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

bool write_if_changed(const char* path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (in && std::string(std::istreambuf_iterator<char>(in), {}) == text) return true;
    in.close();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) std::cerr << "tovik-command-list: cannot write " << path << "\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tovik-command-list COMMANDS_FILE CODES_FILE\n";
        return 2;
    }
    const bool written = write_if_changed(argv[1], tovik::command_list_text(tovik::command_table())) &&
                         write_if_changed(argv[2], tovik::refusal_codes_text());
    return written ? 0 : 1;
}
