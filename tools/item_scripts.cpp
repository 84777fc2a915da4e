// Walks the libyaml event stream and keeps the scalar value of every script key of a mapping.
#include "item_scripts.hpp"

#include <yaml.h>

#include <array>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>

namespace tovik::tools {
namespace {

constexpr std::array<std::string_view, 3> kScriptFields{"Script", "EquipScript", "UnEquipScript"};

// The comparison is exact and case-sensitive, so a key such as "script" is not matched.
bool is_script_field(std::string_view key) {
    for (auto field : kScriptFields)
        if (field == key) return true;
    return false;
}

struct ParserDeleter {
    // yaml_parser_delete frees only what the parser holds inside, so the struct from new still
    // needs its own delete, and in this order.
    void operator()(yaml_parser_t* parser) const {
        yaml_parser_delete(parser);
        delete parser;
    }
};

struct EventGuard {
    yaml_event_t event;
    // Runs at the end of each loop pass, including on break and return, so the buffers libyaml
    // allocated for the event are freed once per event.
    ~EventGuard() { yaml_event_delete(&event); }
};

// Inside each mapping, scalars alternate between key and value; anything nested in a value
// (a sequence or a mapping) is walked by its own frame.
struct Frame {
    bool is_mapping;
    bool expecting_key = true;
    std::string key;
};

}  // namespace

Result<std::vector<ItemScript>> read_item_scripts(const std::string& yaml_text) {
    std::unique_ptr<yaml_parser_t, ParserDeleter> parser(new yaml_parser_t);
    if (!yaml_parser_initialize(parser.get())) return make_error("unable to start the YAML parser");
    // libyaml keeps a pointer to this text rather than a copy, so yaml_text has to stay unchanged
    // until parsing ends.
    yaml_parser_set_input_string(parser.get(), reinterpret_cast<const unsigned char*>(yaml_text.data()),
                                 yaml_text.size());
    std::vector<ItemScript> scripts;
    std::vector<Frame> frames;
    // A finished value (scalar or nested node) turns its mapping back to expecting a key.
    auto value_done = [&frames] {
        if (!frames.empty() && frames.back().is_mapping) frames.back().expecting_key = true;
    };
    while (true) {
        EventGuard guard;
        if (!yaml_parser_parse(parser.get(), &guard.event)) {
            std::ostringstream message;
            // problem_mark.line counts from zero, hence the + 1.
            message << "YAML error at line " << parser->problem_mark.line + 1 << ": "
                    << (parser->problem ? parser->problem : "unknown problem");
            return make_error(message.str());
        }
        const yaml_event_t& event = guard.event;
        switch (event.type) {
            case YAML_STREAM_END_EVENT:
                return scripts;
            case YAML_MAPPING_START_EVENT:
            case YAML_SEQUENCE_START_EVENT:
                frames.push_back(Frame{event.type == YAML_MAPPING_START_EVENT, true, {}});
                break;
            case YAML_MAPPING_END_EVENT:
            case YAML_SEQUENCE_END_EVENT:
                // Pop first, so that value_done acts on the parent: in "Body: [a, b]" the end of
                // the sequence makes the outer mapping expect a key again.
                frames.pop_back();
                value_done();
                break;
            case YAML_SCALAR_EVENT: {
                // This view points into the event's memory, which lasts only for this pass, so
                // whatever is kept below is copied.
                const std::string_view text(reinterpret_cast<const char*>(event.data.scalar.value),
                                            event.data.scalar.length);
                // Sequence items and a bare top-level scalar have no key, so they are passed over.
                if (frames.empty() || !frames.back().is_mapping) break;
                Frame& frame = frames.back();
                if (frame.expecting_key) {
                    frame.key.assign(text);
                    frame.expecting_key = false;
                } else {
                    // For "Id: 501" then "Script: heal" only the second pair is stored, as
                    // {"Script", "heal"}. Nesting depth plays no part, and an empty value is
                    // stored as empty text.
                    if (is_script_field(frame.key)) scripts.push_back({frame.key, std::string(text)});
                    frame.expecting_key = true;
                }
                break;
            }
            case YAML_ALIAS_EVENT:
                // An alias standing as a value completes its pair without being expanded.
                value_done();
                break;
            default:
                break;
        }
    }
}

Result<std::vector<ItemScript>> read_item_scripts_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // On some platforms a directory opens as a stream without error, so it is tested separately.
    if (!in || std::filesystem::is_directory(path)) return make_error("unable to read " + path.string());
    std::ostringstream contents;
    contents << in.rdbuf();
    return read_item_scripts(contents.str());
}

}  // namespace tovik::tools
