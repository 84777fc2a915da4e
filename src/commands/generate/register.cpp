// Commands of this family are added to the table here.
#include "commands/describe/translate.hpp"
#include "commands/generate/generators.hpp"
#include "lib/command_modules.hpp"

namespace tovik {
namespace {

Result<OrderedJson> answer(Result<void> done) {
    if (!done) return done.take_error();
    return OrderedJson(nullptr);
}

}  // namespace

void register_generate_commands(CommandTable& table) {
    table.add("generate_all", Runs::Sync, [](const Args& args, App& app) -> Result<OrderedJson> {
        GenerateParams params = args.record<GenerateParams>("params");
        return answer(generate::generate_headgear(app, params, translate_item_script));
    });
    table.add("generate_etc", Runs::Sync, [](const Args& args, App& app) -> Result<OrderedJson> {
        GenerateEtcParams params = args.record<GenerateEtcParams>("params");
        return answer(generate::generate_etc_items(app, params, translate_item_script));
    });
    table.add("read_last_ids", Runs::Sync, [](const Args&, App& app) -> Result<OrderedJson> {
        Result<LastIds> ids = generate::read_last_ids(app);
        if (!ids) return ids.take_error();
        return to_json(*ids);
    });
    table.add("clear_generated_files", Runs::Sync, [](const Args&, App& app) -> Result<OrderedJson> {
        return answer(generate::clear_generated_files(app));
    });
}

}  // namespace tovik
