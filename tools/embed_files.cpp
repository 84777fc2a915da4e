// Compiles files into the program: writes a C++ source that holds their bytes and a table of them.
// The one generator behind cmake/embed.cmake's tovik_embed; its output is deterministic.
//   tovik_embed_files OUT.cpp FUNCTION [--brotli] [--mime] [--script-hashes] INPUT...
// An INPUT folder stands for every file below it, by path. Without options the table is
// EmbeddedText (lib/embedded_text.hpp): each file by its name up to the first dot, its bytes
// exactly, in the order given. --brotli gives the served table instead (lib/embedded_content.hpp):
// each file by its path from "/" (its folder's or its own), brotli-compressed; --mime adds the
// type its extension names; --script-hashes adds the content security policy's hashes, each
// page's inline scripts and the modules under /assets/ common to every page.
#include <brotli/encode.h>
#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
    bool brotli = false;
    bool mime = false;
    bool script_hashes = false;
};

struct Input {
    fs::path file;
    std::string key;  // a text's name, or a served file's path
};

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The files an input stands for, each with its key.
std::vector<Input> expand(const fs::path& input, const Options& o) {
    if (!fs::is_directory(input)) {
        const std::string name = input.filename().string();
        return {{input, o.brotli ? "/" + name : name.substr(0, name.find('.'))}};
    }
    std::vector<Input> files;
    for (const auto& e : fs::recursive_directory_iterator(input))
        if (e.is_regular_file())
            files.push_back({e.path(), "/" + e.path().lexically_relative(input).generic_string()});
    std::sort(files.begin(), files.end(), [](const Input& a, const Input& b) { return a.key < b.key; });
    return files;
}

std::string mime_type(const fs::path& file) {
    static const std::map<std::string, std::string> kTypes = {
        {".html", "text/html"}, {".js", "text/javascript"}, {".css", "text/css"},
        {".png", "image/png"},  {".svg", "image/svg+xml"},  {".json", "application/json"},
        {".b64", "text/plain"}, {".ico", "image/x-icon"}};
    auto it = kTypes.find(lower(file.extension().string()));
    return it == kTypes.end() ? "application/octet-stream" : it->second;
}

std::string brotli(const std::string& data) {
    BrotliEncoderState* s = BrotliEncoderCreateInstance(nullptr, nullptr, nullptr);
    BrotliEncoderSetParameter(s, BROTLI_PARAM_QUALITY, 11);
    BrotliEncoderSetParameter(s, BROTLI_PARAM_LGWIN, 22);
    BrotliEncoderSetParameter(s, BROTLI_PARAM_SIZE_HINT, static_cast<std::uint32_t>(data.size()));
    std::string out(BrotliEncoderMaxCompressedSize(data.size()), '\0');
    std::size_t in_left = data.size(), out_left = out.size();
    auto* next_in = reinterpret_cast<const std::uint8_t*>(data.data());
    auto* next_out = reinterpret_cast<std::uint8_t*>(out.data());
    const bool done = BrotliEncoderCompressStream(s, BROTLI_OPERATION_FINISH, &in_left, &next_in, &out_left,
                                                  &next_out, nullptr) &&
                      BrotliEncoderIsFinished(s);
    BrotliEncoderDestroyInstance(s);
    if (!done) throw std::runtime_error("brotli failed");
    out.resize(out.size() - out_left);
    return out;
}

std::string sha256(std::string_view data) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
    return std::string("sha256-") + b64;
}

bool word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether the attributes of a script tag hold a src attribute (the word "src", then "=").
bool has_src(std::string_view attrs) {
    for (std::size_t at = attrs.find("src"); at != std::string::npos; at = attrs.find("src", at + 1)) {
        if (at > 0 && word_char(attrs[at - 1])) continue;
        std::size_t p = at + 3;
        while (p < attrs.size() && std::isspace(static_cast<unsigned char>(attrs[p]))) ++p;
        if (p < attrs.size() && attrs[p] == '=') return true;
    }
    return false;
}

// The hashes of a page's inline scripts (those without src), over their exact text.
std::string inline_script_hashes(const std::string& html) {
    const std::string lowered = lower(html);
    std::string hashes;
    for (std::size_t at = lowered.find("<script"); at != std::string::npos;
         at = lowered.find("<script", at + 1)) {
        const std::size_t name_end = at + 7;
        if (name_end < lowered.size() && word_char(lowered[name_end])) continue;
        const std::size_t open_end = lowered.find('>', name_end);
        if (open_end == std::string::npos) break;
        const std::size_t close = lowered.find("</script>", open_end + 1);
        if (close == std::string::npos) break;
        if (!has_src(std::string_view(html).substr(name_end, open_end - name_end)))
            hashes += (hashes.empty() ? "" : " ") +
                      sha256(std::string_view(html).substr(open_end + 1, close - open_end - 1));
        at = close;
    }
    return hashes;
}

// Bytes as a C++ string literal, in pieces a line each; octal escapes are always three digits,
// so no digit after one is read into it.
std::string literal(std::string_view bytes) {
    std::string out = "    \"";
    std::size_t line = 0;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u >= 0x20 && u < 0x7F && c != '?') {
            out += c;
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\%03o", u);
            out += esc;
        }
        if (c == '\n' || ++line >= 100) {
            out += "\"\n    \"";
            line = 0;
        }
    }
    return out + "\"";
}

std::string inline_literal(std::string_view s) {
    return literal(s).substr(4);
}

struct Function {
    std::string space = "tovik";
    std::string name;
};
Function split(const std::string& qualified) {
    const std::size_t at = qualified.rfind("::");
    if (at == std::string::npos) return {"tovik", qualified};
    return {"tovik::" + qualified.substr(0, at), qualified.substr(at + 2)};
}

std::string texts_source(const std::vector<Input>& files, const Function& f) {
    std::string out = "#include <span>\n\n#include \"lib/embedded_text.hpp\"\n\nnamespace " + f.space +
                      " {\nnamespace {\n\n";
    std::string index;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string n = std::to_string(i);
        out += "// " + files[i].file.filename().string() + "\nconstexpr char k_text_" + n + "[] =\n" +
               literal(read_file(files[i].file)) + ";\n\n";
        index +=
            "    {" + inline_literal(files[i].key) + ", {k_text_" + n + ", sizeof(k_text_" + n + ") - 1}},\n";
    }
    out += "constexpr EmbeddedText k_texts[] = {\n" + index + "};\n\n}  // namespace\n\n";
    out += "std::span<const EmbeddedText> " + f.name + "() {\n    return k_texts;\n}\n\n}  // namespace " +
           f.space + "\n";
    return out;
}

std::string served_source(const std::vector<Input>& files, const Function& f, const Options& o) {
    std::string out = "#include \"lib/embedded_content.hpp\"\n\nnamespace " + f.space + " {\nnamespace {\n\n";
    std::string index;
    std::string common_hashes;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string n = std::to_string(i);
        const std::string data = read_file(files[i].file);
        const std::string mime = o.mime ? mime_type(files[i].file) : "application/octet-stream";
        std::string hashes;
        if (o.script_hashes && mime == "text/html") hashes = inline_script_hashes(data);
        if (o.script_hashes && mime == "text/javascript" && files[i].key.starts_with("/assets/"))
            common_hashes += (common_hashes.empty() ? "" : " ") + sha256(data);
        out += "// " + files[i].key + "\nconst unsigned char file" + n + "[] =\n" + literal(brotli(data)) +
               ";\n\n";
        index += "    {" + inline_literal(files[i].key) + ", " + inline_literal(mime) + ", file" + n +
                 ", sizeof file" + n + " - 1, " + std::to_string(data.size()) + ", " +
                 inline_literal(hashes) + "},\n";
    }
    out += "const EmbeddedAsset files[] = {\n" + index + "};\n\n}  // namespace\n\n";
    out += "const AssetTable& " + f.name + "() {\n    static const AssetTable table{files, " +
           std::to_string(files.size()) + ", " + inline_literal(common_hashes) +
           "};\n    return table;\n}\n\n" + "}  // namespace " + f.space + "\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || sodium_init() < 0) {
        std::fprintf(
            stderr,
            "usage: tovik_embed_files OUT.cpp FUNCTION [--brotli] [--mime] [--script-hashes] INPUT...\n");
        return 2;
    }
    try {
        const fs::path out_file = argv[1];
        const Function f = split(argv[2]);
        Options o;
        std::vector<Input> files;
        std::vector<std::string> inputs;
        for (int i = 3; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--brotli")
                o.brotli = true;
            else if (a == "--mime")
                o.mime = true;
            else if (a == "--script-hashes")
                o.script_hashes = true;
            else
                inputs.push_back(a);
        }
        if ((o.mime || o.script_hashes) && !o.brotli)
            throw std::runtime_error(
                "--mime and --script-hashes describe served files: they go with --brotli");
        for (const std::string& input : inputs)
            for (Input& file : expand(input, o)) files.push_back(std::move(file));
        const std::string body = "// Generated by tools/embed_files.cpp; do not edit.\n" +
                                 (o.brotli ? served_source(files, f, o) : texts_source(files, f));
        fs::create_directories(out_file.parent_path());
        std::ofstream(out_file, std::ios::binary) << body;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tovik_embed_files: %s\n", e.what());
        return 1;
    }
    return 0;
}
