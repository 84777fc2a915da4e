// Field tables of the monster and NPC rows and their parameters.
#include "commands/records/record_codec.hpp"

namespace tovik {

// This text and the three below it fill fields that a monster row leaves out.
std::string default_mob_class() { return "Normal"; }
std::string default_size() { return "Medium"; }
std::string default_race() { return "Demihuman"; }
std::string default_element() { return "Neutral"; }

// A list of 1024 or more elements is decoded on several threads, and each record asks for its spec
// there. A local static is set up once even then, and it is only read afterwards.
const RecordSpec<MobRow>& record_spec(const MobRow*) {
    using R = MobRow;
    // An array must reach attack_delay, the 26th field, and may leave off the eleven after it. The
    // defaults before it serve objects: an array of five elements passes over sp to mvp_exp and
    // fails at atk_min with length 9. move_speed has to be given, while walk_speed is a key of its
    // own that falls back to 200. The key "int" fills int_, as a member cannot bear the keyword.
    // The table must not grow past kMaxRecordFields, 64, because decode_object keeps one slot a
    // field in an array of that size.
    static const RecordSpec<R> spec{"MobRow", {
        required_field("sprite_name", &R::sprite_name),
        required_field("mob_name", &R::mob_name),
        required_field("mob_id", &R::mob_id),
        required_field("level", &R::level),
        required_field("hp", &R::hp),
        defaulted_field("sp", &R::sp, 0u),
        defaulted_field("base_exp", &R::base_exp, 0u),
        defaulted_field("job_exp", &R::job_exp, 0u),
        defaulted_field("mvp_exp", &R::mvp_exp, 0u),
        required_field("atk_min", &R::atk_min),
        required_field("atk_max", &R::atk_max),
        required_field("def", &R::def),
        required_field("mdef", &R::mdef),
        defaulted_field("resistance", &R::resistance, 0),
        defaulted_field("magic_resistance", &R::magic_resistance, 0),
        defaulted_field("str", &R::str, 0u),
        defaulted_field("agi", &R::agi, 0u),
        defaulted_field("vit", &R::vit, 0u),
        defaulted_field("int", &R::int_, 0u),
        defaulted_field("dex", &R::dex, 0u),
        defaulted_field("luk", &R::luk, 0u),
        defaulted_field("attack_range", &R::attack_range, 1u),
        defaulted_field("skill_range", &R::skill_range, 10u),
        defaulted_field("chase_range", &R::chase_range, 12u),
        required_field("move_speed", &R::move_speed),
        required_field("attack_delay", &R::attack_delay),
        defaulted_field("attack_motion", &R::attack_motion, 672u),
        defaulted_field("client_attack_motion", &R::client_attack_motion, 0u),
        defaulted_field("damage_motion", &R::damage_motion, 480u),
        defaulted_field("damage_taken", &R::damage_taken, 100u),
        defaulted_field("walk_speed", &R::walk_speed, 200u),
        defaulted_field("mob_class", &R::mob_class, default_mob_class),
        defaulted_field("size", &R::size, default_size),
        defaulted_field("race", &R::race, default_race),
        defaulted_field("element", &R::element, default_element),
        defaulted_field("element_level", &R::element_level, 1u),
        defaulted_field("ai", &R::ai, 21u),
    }};
    return spec;
}

const RecordSpec<NpcRow>& record_spec(const NpcRow*) {
    using R = NpcRow;
    // All three fields are required, and a fourth array element is refused. In an object the given
    // members are decoded in name order before absent ones are looked for, so a bad npc_id is
    // reported even when sprite_name is missing.
    static const RecordSpec<R> spec{"NpcRow", {
        required_field("sprite_name", &R::sprite_name),
        required_field("npc_name", &R::npc_name),
        required_field("npc_id", &R::npc_id),
    }};
    return spec;
}

const RecordSpec<GenerateMobParams>& record_spec(const GenerateMobParams*) {
    using R = GenerateMobParams;
    // The start and the rows make a complete array; append is then false.
    static const RecordSpec<R> spec{"GenerateMobParams", {
        required_field("mob_id_start", &R::mob_id_start),
        required_field("mobs", &R::mobs),
        defaulted_field("append", &R::append, false),
    }};
    return spec;
}

const RecordSpec<GenerateNpcParams>& record_spec(const GenerateNpcParams*) {
    using R = GenerateNpcParams;
    static const RecordSpec<R> spec{"GenerateNpcParams", {
        required_field("npc_id_start", &R::npc_id_start),
        required_field("npcs", &R::npcs),
        defaulted_field("append", &R::append, false),
    }};
    return spec;
}

Result<MobRow> decode_mob_row(const nlohmann::json& value) { return decode_record<MobRow>(value); }
Result<NpcRow> decode_npc_row(const nlohmann::json& value) { return decode_record<NpcRow>(value); }
Result<GenerateMobParams> decode_generate_mob_params(const nlohmann::json& value) {
    return decode_record<GenerateMobParams>(value);
}
Result<GenerateNpcParams> decode_generate_npc_params(const nlohmann::json& value) {
    return decode_record<GenerateNpcParams>(value);
}

}  // namespace tovik
