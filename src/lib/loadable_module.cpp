/*
 * Judges from a few bytes and the file's size whether a file is a complete 64-bit little-endian
 * ELF shared object. The header check comes first and gives the place and size of the program
 * header table; the caller reads those bytes and passes them to the segment check. Both tell a
 * file that is cut short, with the size it would need, from one that is no module.
 */
#include "lib/loadable_module.hpp"

#include <algorithm>

#include "lib/byte_reader.hpp"

namespace tovik {
namespace {

// Split in two because a hex escape takes every hex digit after it, and the E would be read as
// part of it.
constexpr std::string_view kElfMagic =
    "\x7f"
    "ELF";
constexpr std::uint8_t kClass64 = 2;
constexpr std::uint8_t kLittleEndian = 1;
constexpr std::uint16_t kSharedObject = 3;  // ET_DYN
constexpr std::uint32_t kLoadSegment = 1;   // PT_LOAD

ModuleCheck fault(ModuleFault kind, std::uint64_t needed = 0) {
    return ModuleCheck{.fault = kind, .needed_bytes = needed};
}

}  // namespace

ModuleCheck check_module_header(std::string_view header, std::uint64_t file_size) {
    if (file_size == 0) return fault(ModuleFault::Empty);
    ByteReader in(header);
    const std::string_view magic = in.bytes(4, "e_ident magic");
    // A short file with the right start is a cut module; any other start is no module at all.
    if (magic != kElfMagic) {
        // Under four bytes there is no whole magic to compare, so the header itself is matched as
        // a prefix: 7F 45 alone counts as cut.
        const bool cut_start = header.size() < 4 && kElfMagic.starts_with(header);
        return fault(cut_start ? ModuleFault::Cut : ModuleFault::NotModule, kElfHeaderBytes);
    }
    if (header.size() < kElfHeaderBytes) return fault(ModuleFault::Cut, kElfHeaderBytes);
    // The fields are read in file order; those not needed are read too, to move the reader on.
    const std::uint8_t elf_class = in.u8("e_ident class");
    const std::uint8_t data = in.u8("e_ident data");
    in.bytes(10, "e_ident rest");
    const std::uint16_t type = in.u16le("e_type");
    in.u16le("e_machine");
    in.u32le("e_version");
    in.u64le("e_entry");
    const std::uint64_t phoff = in.u64le("e_phoff");
    in.u64le("e_shoff");
    in.u32le("e_flags");
    in.u16le("e_ehsize");
    const std::uint16_t phentsize = in.u16le("e_phentsize");
    const std::uint16_t phnum = in.u16le("e_phnum");
    if (in.failure() || elf_class != kClass64 || data != kLittleEndian || type != kSharedObject ||
        phentsize != kElfProgramHeaderBytes || phnum == 0 || phoff < kElfHeaderBytes)
        return fault(ModuleFault::NotModule);
    // At most 65535 entries of 56 bytes: the sum cannot overflow unless the offset does.
    const std::uint64_t table_bytes = std::uint64_t{phnum} * kElfProgramHeaderBytes;
    // Tested before adding, since a wrapped sum would be small and pass the size check below.
    if (phoff > UINT64_MAX - table_bytes) return fault(ModuleFault::NotModule);
    // With the table at 64 and 9 entries, 64 + 504 makes 568 bytes needed.
    if (phoff + table_bytes > file_size) return fault(ModuleFault::Cut, phoff + table_bytes);
    return ModuleCheck{.table_offset = phoff, .table_bytes = table_bytes};
}

ModuleCheck check_module_segments(std::string_view table, std::uint64_t file_size) {
    ByteReader in(table);
    std::uint64_t needed = 0;
    bool loads = false;
    while (!in.at_end() && !in.failure()) {
        const std::uint32_t type = in.u32le("p_type");
        in.u32le("p_flags");
        const std::uint64_t offset = in.u64le("p_offset");
        in.u64le("p_vaddr");
        in.u64le("p_paddr");
        const std::uint64_t file_bytes = in.u64le("p_filesz");
        in.u64le("p_memsz");
        in.u64le("p_align");
        // Skipped only after the whole entry is read, so the next one starts at its own first
        // field.
        if (type != kLoadSegment) continue;
        if (offset > UINT64_MAX - file_bytes) return fault(ModuleFault::NotModule);
        loads = true;
        // Segments may come in any order, so the furthest end counts, not the last.
        needed = std::max(needed, offset + file_bytes);
    }
    // An empty table, one that ends inside an entry, or one with nothing to load is no module.
    if (in.failure() || !loads) return fault(ModuleFault::NotModule);
    // Segments ending at 4096 and 12288 in a file of 8192 bytes report 12288 as needed.
    if (needed > file_size) return fault(ModuleFault::Cut, needed);
    return {};
}

}  // namespace tovik
