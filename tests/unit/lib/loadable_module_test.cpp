// The check of a module's file before it is loaded, on small synthetic shared objects: a header
// and program header table of the test's own, with one loaded segment.
#include "lib/loadable_module.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tovik {
namespace {

void put(std::string& bytes, std::size_t at, std::uint64_t value, int width) {
    for (int k = 0; k < width; ++k) bytes[at + k] = static_cast<char>(value >> (8 * k) & 0xFF);
}

// A 64-bit shared object header with its table at 64, and one segment of `segment_bytes` at
// `segment_offset`; `edit` changes it before it is checked.
struct SharedObject {
    std::uint64_t segment_offset = 0;
    std::uint64_t segment_bytes = 0x1000;
    std::uint8_t elf_class = 2;
    std::uint16_t type = 3;
    std::uint64_t table_offset = 64;
    std::uint16_t entries = 1;
    std::uint32_t segment_type = 1;

    std::string header() const {
        std::string bytes(kElfHeaderBytes, '\0');
        bytes.replace(0, 4,
                      "\x7f"
                      "ELF");
        bytes[4] = static_cast<char>(elf_class);
        bytes[5] = 1;
        put(bytes, 16, type, 2);
        put(bytes, 32, table_offset, 8);
        put(bytes, 54, kElfProgramHeaderBytes, 2);
        put(bytes, 56, entries, 2);
        return bytes;
    }
    std::string table() const {
        std::string bytes(kElfProgramHeaderBytes, '\0');
        put(bytes, 0, segment_type, 4);
        put(bytes, 8, segment_offset, 8);
        put(bytes, 32, segment_bytes, 8);
        return bytes;
    }
};

// The two steps as the runner takes them; the table is read only after a sound header.
ModuleCheck checked(const SharedObject& object, std::uint64_t file_size) {
    const ModuleCheck head = check_module_header(object.header(), file_size);
    if (head.fault != ModuleFault::None) return head;
    EXPECT_EQ(head.table_offset, object.table_offset);
    EXPECT_EQ(head.table_bytes, object.entries * kElfProgramHeaderBytes);
    return check_module_segments(object.table(), file_size);
}

TEST(LoadableModule, EveryLoadedByteLiesInTheFile) {
    struct Case {
        const char* what;
        SharedObject object;
        std::uint64_t file_size;
        ModuleFault fault;
        std::uint64_t needed = 0;
    };
    const Case cases[] = {
        {"whole", {}, 0x1000, ModuleFault::None},
        {"segment past the end", {}, 4000, ModuleFault::Cut, 0x1000},
        {"table past the end", {.table_offset = 5000}, 4000, ModuleFault::Cut, 5056},
        {"segment end overflows",
         {.segment_offset = ~0ull, .segment_bytes = 2},
         0x1000,
         ModuleFault::NotModule},
        {"32-bit", {.elf_class = 1}, 0x1000, ModuleFault::NotModule},
        {"executable, not shared", {.type = 2}, 0x1000, ModuleFault::NotModule},
        {"no table", {.entries = 0}, 0x1000, ModuleFault::NotModule},
        {"table inside the header", {.table_offset = 8}, 0x1000, ModuleFault::NotModule},
        {"nothing loaded", {.segment_type = 2}, 0x1000, ModuleFault::NotModule},
    };
    for (const Case& c : cases) {
        const ModuleCheck check = checked(c.object, c.file_size);
        EXPECT_EQ(check.fault, c.fault) << c.what;
        EXPECT_EQ(check.needed_bytes, c.needed) << c.what;
    }
}

// Too short for its header: cut when what there is starts as a module does, else no module.
TEST(LoadableModule, AShortFileIsCutOnlyWhenItStartsAsAModule) {
    const std::string header = SharedObject{}.header();
    EXPECT_EQ(check_module_header("", 0).fault, ModuleFault::Empty);
    EXPECT_EQ(check_module_header(header.substr(0, 2), 2).fault, ModuleFault::Cut);
    EXPECT_EQ(check_module_header(header.substr(0, 40), 40).fault, ModuleFault::Cut);
    EXPECT_EQ(check_module_header("#!", 2).fault, ModuleFault::NotModule);
    EXPECT_EQ(check_module_header(std::string(64, 'x'), 64).fault, ModuleFault::NotModule);
}

}  // namespace
}  // namespace tovik
