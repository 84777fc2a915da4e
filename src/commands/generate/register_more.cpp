// Commands of the package, weapon, monster, NPC, garment and shop NPC generators.
#include "commands/describe/translate.hpp"
#include "commands/generate/generators_more.hpp"
#include "commands/records/rows.hpp"
#include "lib/command_modules.hpp"

namespace tovik {
namespace {

// Handed to the weapon and garment generators as their script translator, so generate_weapons
// reaches the translation only through a parameter.
std::vector<std::string> translate(std::string_view script) { return translate_item_script(script); }

// A body's empty result is answered as JSON null.
Result<OrderedJson> answer(Result<void> done) {
    // The error passes on unchanged, so a failed command answers with the generator's own text.
    if (!done) return done.take_error();
    return OrderedJson(nullptr);
}

}  // namespace

// Each command takes the same path: its lambda reads the argument "params" into the generator's
// own record type, calls the generator with the App it was given and passes the outcome through
// answer. A caller therefore learns of success or of an error, not of what was written.
void register_generate_more_commands(CommandTable& table) {
    table.add("generate_package", Runs::Sync, [](const Args& args, App& app) -> Result<OrderedJson> {
        auto params = args.record<GeneratePackageParams>("params");
        return answer(generate::generate_package(app, params));
    });
    table.add("generate_weapons", Runs::Sync, [](const Args& args, App& app) -> Result<OrderedJson> {
        auto params = args.record<GenerateWeaponsParams>("params");
        return answer(generate::generate_weapons(app, params, translate));
    });
    table.add("generate_mob", Runs::Sync, [](const Args& args, App& app) -> Result<OrderedJson> {
        auto params = args.record<GenerateMobParams>("params");
        return answer(generate::generate_mob(app, params));
    });
    table.add("generate_npc", Runs::Sync, [](const Args& args, App& app) -> Result<OrderedJson> {
        auto params = args.record<GenerateNpcParams>("params");
        return answer(generate::generate_npc(app, params));
    });
    table.add("generate_garments", Runs::Sync, [](const Args& args, App& app) -> Result<OrderedJson> {
        auto params = args.record<GenerateGarmentsParams>("params");
        // The template roots are asked for on each call, not once at registration. They give the
        // fallback place for robe templates that the resource directory does not hold.
        return answer(generate::generate_garments(app, params, translate, generate::default_robe_template_roots()));
    });
    table.add("generate_shop_npc", Runs::Sync, [](const Args& args, App& app) -> Result<OrderedJson> {
        auto params = args.record<GenerateShopNpcParams>("params");
        return answer(generate::generate_shop_npc(app, params));
    });
}

}  // namespace tovik
