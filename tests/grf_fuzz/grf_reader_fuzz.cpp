// libFuzzer target: any bytes as an archive. Parsing, reading every entry, the sprite
// pairing and a rename plan must end in a value or an error text, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "commands/grf/grf_reader.hpp"
#include "commands/grf/grf_writer.hpp"
#include "commands/sprites/sprite_pairs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tovik;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    MemorySource source(bytes);
    auto archive = parse_grf(source);
    if (archive) {
        for (const GrfEntry& e : archive->entries) (void)read_grf_entry(source, e);
        (void)list_grf_sprites(archive->entries);
        (void)list_grf_sprites_in_folder(archive->entries, kMobFolder);
        if (!archive->entries.empty())
            (void)plan_grf_rename(source, {{archive->entries[0].name, "renamed\\x.act"}});
    }
    return 0;
}
