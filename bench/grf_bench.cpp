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
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "commands/grf/byte_source.hpp"
#include "commands/grf/grf_reader.hpp"
#include "commands/grf/inflate.hpp"
#include "grf_synthetic.hpp"
#include "lib/dispatcher.hpp"
#include "lib/euc_kr.hpp"

namespace fs = std::filesystem;
using namespace tovik;
using namespace tovik::bench;
using Steady = std::chrono::steady_clock;

namespace {

double seconds_since(Steady::time_point start) {
    return std::chrono::duration<double>(Steady::now() - start).count();
}

// Runs one command through the dispatcher and waits for its outcome. A failure is only printed,
// cut to 200 characters, and its payload comes back like an answer, so a caller that must tell
// them apart passes `ok`.
std::string call(App& app, const std::string& name, const nlohmann::json& args, bool* ok = nullptr) {
    CallOutcome out = invoke_blocking(command_table(), app, name, args);
    if (ok) *ok = out.ok;
    if (!out.ok) std::fprintf(stderr, "%s failed: %s\n", name.c_str(), out.payload.substr(0, 200).c_str());
    return out.payload;
}

// Times come in seconds and are printed in milliseconds: 0.3 s against a limit of 0.1 s shows
// 300.0 ms, 100.0 ms and ratio 3.00. The target is only text beside the ratio and is not compared
// with it.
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
            // The atomic increment hands each index to exactly one thread, and a thread stops when
            // the index it draws is past the end.
            for (std::size_t i; (i = next++) < names.size();) {
                std::string rel = names[i];
                // A backslash is an ordinary character in a Linux file name, so without this
                // `data\a.bmp` would become one oddly named file in the root instead of a file in
                // `data`.
                for (char& c : rel)
                    if (c == '\\') c = '/';
                fs::path target = root / rel;
                std::error_code ec;
                // Several threads may create the same parent at once. The overload with an error
                // code reports trouble without throwing, and an exception leaving a thread would
                // end the program.
                fs::create_directories(target.parent_path(), ec);
                int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                // Payloads are reused in turn: with 3 of them, entry 7 gets payload 1.
                const std::string& data = payloads[i % payloads.size()].real;
                (void)!::write(fd, data.data(), data.size());
                ::close(fd);
            }
        });
    // The threads hold references to this function's locals, so all must finish before it returns,
    // and before the clock is read.
    for (auto& t : threads) t.join();
    return seconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t entries = argc > 1 ? std::stoul(argv[1]) : 250000;
    const fs::path work = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "tovik_grf_bench";
    // The whole folder is deleted here, even one named on the command line, so it must hold
    // nothing worth keeping.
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
    // The block closes before the clock is read, so releasing the table and the source counts in
    // the baseline.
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
    std::string one =
        call(app, "grf_read_file", {{"grfPath", grf.string()}, {"path", entry_name(entries - 1)}});
    double read_time = seconds_since(start);
    std::printf("%-28s %9.1f ms (target < 10 ms; %zu base64 characters)\n", "read one entry", read_time * 1e3,
                one.size());

    // Extracting everything beside writing the same files without inflating.
    nlohmann::json paths = nlohmann::json::array();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < entries; ++i) {
        // The decoded names serve both the command and the plain writer, so the two sides work
        // from the same paths.
        names.push_back(decode_euc_kr(entry_name(i)));
        paths.push_back(names.back());
    }
    const fs::path out_dir = work / "extracted", plain_dir = work / "plain";
    // The clock starts before the arguments are built, so copying every path into them is part of
    // the extraction time.
    start = Steady::now();
    std::string count = call(app, "grf_extract_files",
                             {{"grfPath", grf.string()}, {"outputDir", out_dir.string()}, {"paths", paths}});
    double extract_time = seconds_since(start);
    // Removed outside both timed spans, and before the plain write, so the disk need not hold both
    // trees at once.
    fs::remove_all(out_dir);
    double plain_time = write_files_plainly(plain_dir, names, payloads);
    fs::remove_all(plain_dir);
    report(("extract all (" + count + ")").c_str(), extract_time, "write the same files, no inflation",
           plain_time, "<= 1.3");

    // One rename beside zlib deflating the table at level 6.
    std::string table;
    {
        // The table is copied out untimed, and the source is released before the rename changes
        // the archive.
        auto file = FileSource::open(grf);
        table = read_grf_table(*file)->table;
    }
    start = Steady::now();
    std::string stream = zlib_of(table, 6);
    double deflate_time = seconds_since(start);
    start = Steady::now();
    // The doubled braces make a JSON object of one pair, old name to new; single ones would make
    // an array of two strings.
    std::string renamed =
        call(app, "grf_save_changes",
             {{"grfPath", grf.string()}, {"renameMap", {{names[entries / 2], "data\\renamed.bmp"}}}});
    double rename_time = seconds_since(start);
    report(("rename one entry (" + renamed + ")").c_str(), rename_time, "zlib level 6 deflate of the table",
           deflate_time, "<= 0.5");

    // Any third argument keeps the folder, whatever its text.
    if (argc <= 3) fs::remove_all(work);
    (void)listing;
    return 0;
}
