// A synthetic archive of about 250,000 entries and 2 GB in /tmp: listing, reading one
// entry, extracting everything and one rename, each beside the physical limit measured in
// the same run, with their ratios. The archive and the extracted files are deleted after.
//   tovik_grf_bench [entries] [folder] [keep]
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/grf/byte_source.hpp"
#include "commands/grf/euc_kr.hpp"
#include "commands/grf/grf_reader.hpp"
#include "commands/grf/inflate.hpp"
#include "lib/dispatcher.hpp"

namespace fs = std::filesystem;
using namespace tovik;
using Steady = std::chrono::steady_clock;

namespace {

double seconds_since(Steady::time_point start) {
    return std::chrono::duration<double>(Steady::now() - start).count();
}

std::string le32(std::uint64_t v) {
    std::string s(4, '\0');
    for (int k = 0; k < 4; ++k) s[k] = static_cast<char>(v >> (8 * k) & 0xFF);
    return s;
}

std::string zlib_of(const std::string& data, int level) {
    uLongf n = compressBound(data.size());
    std::string out(n, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.data()), data.size(), level);
    out.resize(n);
    return out;
}

std::string entry_name(std::size_t i) {
    char buf[96];
    if (i % 10 == 0)  // a Korean monster folder, as real archives have
        std::snprintf(buf, sizeof buf, "data\\sprite\\\xB8\xF3\xBD\xBA\xC5\xCD\\mob_%06zu.spr", i);
    else
        std::snprintf(buf, sizeof buf, "data\\texture\\folder%03zu\\Texture_%06zu.bmp", i % 500, i);
    return buf;
}

struct Payload {
    std::string real, stored;
};

// Entry payloads of about 12 KB that deflate to about 8 KB, like mixed game files.
std::vector<Payload> make_payloads() {
    std::vector<Payload> payloads;
    std::uint32_t x = 12345;
    for (int k = 0; k < 16; ++k) {
        std::string real;
        while (real.size() < 12000) {
            x = x * 1103515245 + 12345;
            real += (x >> 16) % 8 == 0 ? std::string(8, 'A' + k) : std::string(1, static_cast<char>(x >> 24));
        }
        payloads.push_back({real, zlib_of(real, 6)});
    }
    return payloads;
}

void write_archive(const fs::path& path, std::size_t entries, const std::vector<Payload>& payloads) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string header = std::string("Master of Magic\0", 16) + std::string(14, '\0');
    std::string table;
    std::uint64_t pos = 46;
    std::string buffer;
    auto flush = [&] {
        if (::pwrite(fd, buffer.data(), buffer.size(), static_cast<off_t>(pos - buffer.size())) < 0) std::perror("write");
        buffer.clear();
    };
    for (std::size_t i = 0; i < entries; ++i) {
        const Payload& p = payloads[i % payloads.size()];
        table += entry_name(i);
        table += '\0';
        table += le32(p.stored.size()) + le32(p.stored.size()) + le32(p.real.size());
        table += '\x01';
        table += le32(pos - 46);
        buffer += p.stored;
        pos += p.stored.size();
        if (buffer.size() > (64u << 20)) flush();
    }
    flush();
    std::string stream = zlib_of(table, 6);
    std::string block = le32(stream.size()) + le32(table.size()) + stream;
    (void)!::pwrite(fd, block.data(), block.size(), static_cast<off_t>(pos));
    header += le32(pos - 46) + le32(0) + le32(entries + 7) + le32(0x200);
    (void)!::pwrite(fd, header.data(), header.size(), 0);
    ::close(fd);
}

std::string call(App& app, const std::string& name, const nlohmann::json& args, bool* ok = nullptr) {
    CallOutcome out = invoke_blocking(command_table(), app, name, args);
    if (ok) *ok = out.ok;
    if (!out.ok) std::fprintf(stderr, "%s failed: %s\n", name.c_str(), out.payload.substr(0, 200).c_str());
    return out.payload;
}

void report(const char* what, double took, const char* limit_what, double limit, const char* target) {
    std::printf("%-28s %9.1f ms | %-34s %9.1f ms | ratio %5.2f (target %s)\n", what, took * 1e3, limit_what,
                limit * 1e3, took / limit, target);
}

// Writes the given files with every core, no inflation: the physical limit of extraction.
double write_files_plainly(const fs::path& root, const std::vector<std::string>& names,
                           const std::vector<Payload>& payloads) {
    auto start = Steady::now();
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::thread::hardware_concurrency(); ++t)
        threads.emplace_back([&] {
            for (std::size_t i; (i = next++) < names.size();) {
                std::string rel = names[i];
                for (char& c : rel)
                    if (c == '\\') c = '/';
                fs::path target = root / rel;
                std::error_code ec;
                fs::create_directories(target.parent_path(), ec);
                int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                const std::string& data = payloads[i % payloads.size()].real;
                (void)!::write(fd, data.data(), data.size());
                ::close(fd);
            }
        });
    for (auto& t : threads) t.join();
    return seconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t entries = argc > 1 ? std::stoul(argv[1]) : 250000;
    const fs::path work = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "tovik_grf_bench";
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path grf = work / "synthetic.grf";
    auto payloads = make_payloads();
    auto start = Steady::now();
    write_archive(grf, entries, payloads);
    std::printf("archive: %zu entries, %.2f GB, written in %.1f s\n", entries, fs::file_size(grf) / 1e9,
                seconds_since(start));

    App app;
    const nlohmann::json grf_arg = {{"grfPath", grf.string()}};

    // Listing, JSON included, beside the bare read and inflate of the file table.
    start = Steady::now();
    std::string listing = call(app, "grf_list_all_files", grf_arg);
    double list_time = seconds_since(start);
    start = Steady::now();
    {
        auto file = FileSource::open(grf);
        auto table = read_grf_table(*file);
        if (!table) std::fprintf(stderr, "%s\n", table.error().c_str());
    }
    double table_time = seconds_since(start);
    report("list all files", list_time, "read + inflate the file table", table_time, "<= 4");

    // Reading one entry (the last of the table) of the whole archive.
    start = Steady::now();
    std::string one = call(app, "grf_read_file", {{"grfPath", grf.string()}, {"path", entry_name(entries - 1)}});
    double read_time = seconds_since(start);
    std::printf("%-28s %9.1f ms (target < 10 ms; %zu base64 characters)\n", "read one entry", read_time * 1e3,
                one.size());

    // Extracting everything beside writing the same files without inflating.
    nlohmann::json paths = nlohmann::json::array();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < entries; ++i) {
        names.push_back(decode_euc_kr(entry_name(i)));
        paths.push_back(names.back());
    }
    const fs::path out_dir = work / "extracted", plain_dir = work / "plain";
    start = Steady::now();
    std::string count = call(app, "grf_extract_files", {{"grfPath", grf.string()}, {"outputDir", out_dir.string()},
                                                        {"paths", paths}});
    double extract_time = seconds_since(start);
    fs::remove_all(out_dir);
    double plain_time = write_files_plainly(plain_dir, names, payloads);
    fs::remove_all(plain_dir);
    report(("extract all (" + count + ")").c_str(), extract_time, "write the same files, no inflation", plain_time,
           "<= 1.3");

    // One rename beside zlib deflating the table at level 6.
    std::string table;
    {
        auto file = FileSource::open(grf);
        table = read_grf_table(*file)->table;
    }
    start = Steady::now();
    std::string stream = zlib_of(table, 6);
    double deflate_time = seconds_since(start);
    start = Steady::now();
    std::string renamed = call(app, "grf_save_changes", {{"grfPath", grf.string()},
                                                         {"renameMap", {{names[entries / 2], "data\\renamed.bmp"}}}});
    double rename_time = seconds_since(start);
    report(("rename one entry (" + renamed + ")").c_str(), rename_time, "zlib level 6 deflate of the table",
           deflate_time, "<= 0.5");

    if (argc <= 3) fs::remove_all(work);
    (void)listing;
    return 0;
}
