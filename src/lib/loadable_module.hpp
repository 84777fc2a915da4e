// Whether a shared object's file is whole enough to load. The dynamic loader maps the object's
// segments straight from the file, so a segment that reaches past a cut file's end faults
// (SIGBUS) when it is touched: a module is checked before it is loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tovik {

// The 64-bit little-endian ELF layout of the machines the program is built for.
inline constexpr std::size_t kElfHeaderBytes = 64;
inline constexpr std::size_t kElfProgramHeaderBytes = 56;

enum class ModuleFault {
    None,
    Empty,
    NotModule,  // not a 64-bit little-endian shared object, or its header does not hold together
    Cut,        // its segments or their table reach past the end of the file
};

struct ModuleCheck {
    ModuleFault fault = ModuleFault::None;
    // Where the program header table lies, from the header (set when the header is sound).
    std::uint64_t table_offset = 0;
    std::uint64_t table_bytes = 0;
    // Cut: how many bytes the file would need.
    std::uint64_t needed_bytes = 0;
};

// The header's first kElfHeaderBytes bytes (fewer when the file is shorter) of a file of
// `file_size` bytes.
ModuleCheck check_module_header(std::string_view header, std::uint64_t file_size);

// The program header table the header named: every segment the loader maps lies inside the file.
ModuleCheck check_module_segments(std::string_view table, std::uint64_t file_size);

}  // namespace tovik
