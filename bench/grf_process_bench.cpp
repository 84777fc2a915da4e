// The GRF archive commands as a user runs them: each a whole tovik-invoke process on a
// synthetic archive of 250,000 entries (2,000 MB of content), beside whole-process baselines
// measured in the same run: the plain read and inflation of the file table, that read plus a
// zlib level-6 deflate of the table, and for the extraction of every entry by its index the
// write floor (tovik_grf_write_floor: the same bytes written by a plain program that reads the
// archive once) and `tar -xf` of the same tree. Extraction, floor and tar are each followed by
// sync. Prints the median of a few runs, the ratios and the peak memory, and what the
// extraction read beside the archive's length.
// The commands a page calls at every open (the listings, one entry, the listing of a 2-entry
// archive, against the same read of its table) are also held to this build's earlier ratios in
// grf_process_earlier.tsv: one slower than its figure there shows as such. Beside their wall
// and processor-time ratios go their instruction counts under callgrind (when valgrind is
// there and TOVIK_BENCH_CALLGRIND is not 0), which a loaded machine does not move: where both
// sides have counts, they judge.
//   tovik_grf_process_bench [entries] [folder] [runs] [no-extract]
// (no-extract keeps the archive in the folder). With TOVIK_BENCH_EARLIER_INVOKE naming the
// tovik-invoke of another build, that build runs the same commands in the same rounds, and its
// ratios are printed as lines of the data file.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "commands/grf/grf_reader.hpp"
#include "grf_synthetic.hpp"
#include "lib/euc_kr.hpp"

namespace fs = std::filesystem;
using namespace tovik;
using namespace tovik::bench;
using Steady = std::chrono::steady_clock;

namespace {

struct Run {
    double seconds = 0;
    double cpu_seconds = 0;   // the process's own processor time, user and system
    std::uint64_t read = 0;   // bytes its reads asked for (rchar), page cache or not
    std::uint64_t reads = 0;  // its read calls (syscr)
};

// A field of /proc/PID/io ("rchar", "syscr") of a child not yet reaped.
std::uint64_t io_field(pid_t child, const std::string& name) {
    std::ifstream io("/proc/" + std::to_string(child) + "/io");
    for (std::string key; io >> key;) {
        std::uint64_t value = 0;
        io >> value;
        if (key == name + ":") return value;
    }
    return 0;
}

// One process, its output dropped; the time includes `sync` when asked. Started by
// posix_spawn (vfork underneath): a fork would first copy this large process's page tables,
// a cost every command and baseline would carry alike.
Run run(const std::vector<std::string>& argv, bool then_sync = false) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    auto start = Steady::now();
    pid_t child = -1;
    if (posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "%s could not start\n", argv[0].c_str());
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Its reads are counted once it has ended, before it is reaped.
    siginfo_t ended{};
    waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT);
    const std::uint64_t read = io_field(child, "rchar"), reads = io_field(child, "syscr");
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    if (then_sync) ::sync();
    const auto seconds_of = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    Run r{std::chrono::duration<double>(Steady::now() - start).count(),
          seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime), read, reads};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s failed (%d)\n", argv[0].c_str(), status);
    return r;
}

// A process's peak memory in KiB, through GNU time: the peak a child reports to its parent
// starts from the parent's own (a vfork child carries this large process's), so the command
// runs under a small parent of its own. 0 when /usr/bin/time is not there.
long peak_memory_kb(const std::vector<std::string>& argv, const fs::path& work) {
    if (!fs::exists("/usr/bin/time")) return 0;
    const fs::path out = work / "peak.txt";
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", out.string()};
    timed.insert(timed.end(), argv.begin(), argv.end());
    run(timed);
    long kb = 0;
    std::ifstream(out) >> kb;
    return kb;
}

// The instructions a process runs, all its threads, counted by callgrind (this machine's
// processor counters are not there to a guest); 0 without valgrind or when turned off.
std::uint64_t instructions(const std::vector<std::string>& argv, const fs::path& work) {
    const char* wanted = std::getenv("TOVIK_BENCH_CALLGRIND");
    if ((wanted && std::string(wanted) == "0") || !fs::exists("/usr/bin/valgrind")) return 0;
    const fs::path out = work / "callgrind.out";
    std::vector<std::string> counted = {"/usr/bin/valgrind", "--tool=callgrind", "-q",
                                        "--callgrind-out-file=" + out.string()};
    counted.insert(counted.end(), argv.begin(), argv.end());
    run(counted);
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
            return std::stoull(line.substr(line.find(':') + 1));
    return 0;
}

Run median(std::vector<Run> runs) {
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    return runs[runs.size() / 2];
}

// The median processor time: on a shared machine the wait for a core stays out of it.
double median_cpu(const std::vector<Run>& runs) {
    std::vector<double> cpu;
    for (const Run& r : runs) cpu.push_back(r.cpu_seconds);
    std::sort(cpu.begin(), cpu.end());
    return cpu[cpu.size() / 2];
}

// An earlier build's figures for one command: its processor-time ratio to the floor and its
// instructions (0: not measured).
struct Earlier {
    double ratio = 0;
    std::uint64_t instructions = 0;
};

// The earlier figures, by command, from the data file beside this source.
std::map<std::string, Earlier> earlier_figures(const fs::path& file) {
    std::map<std::string, Earlier> figures;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
        std::istringstream fields(line.substr(tab + 1));
        Earlier e;
        fields >> e.ratio >> e.instructions;
        figures[line.substr(0, tab)] = e;
    }
    return figures;
}

// Within this much of an earlier ratio a command counts as no slower: the spread of medians
// between runs of one build on a quiet machine. Instruction counts move far less.
constexpr double kEarlierNoise = 0.05;
constexpr double kInstructionNoise = 0.01;

void report(const char* what, const Run& took, const char* base_what, const Run& base, double target) {
    double ratio = took.seconds / base.seconds;
    std::printf("%-26s %8.1f ms | %-30s %8.1f ms | ratio %5.2f (target <= %.2f) %s\n", what,
                took.seconds * 1e3, base_what, base.seconds * 1e3, ratio, target,
                ratio <= target ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::size_t entries = argc > 1 ? std::stoul(argv[1]) : 250000;
    const fs::path work =
        argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "tovik_grf_process_bench";
    const int runs = argc > 3 ? std::stoi(argv[3]) : 5;
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string invoke = (bin.parent_path() / "tovik-invoke").string();
    const std::string baseline = (bin / "tovik_grf_table_baseline").string();
    const std::string script = TOVIK_BENCH_SOURCE_DIR "/grf_table_baseline.py";
    // The system's interpreter: a version manager's shim would add its own start-up to the baseline.
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path grf = work / "synthetic.grf";
    write_archive(grf, entries, make_payloads(8000));
    std::printf("archive: %zu entries, %.0f MiB on disk; %d runs each, medians\n", entries,
                fs::file_size(grf) / 1048576.0, runs);
    auto args_file = [&](const std::string& name, const nlohmann::json& args) {
        fs::path p = work / name;
        std::ofstream(p) << args.dump();
        return "@" + p.string();
    };
    auto tovik = [&](const std::string& command, const std::string& args, bool then_sync = false) {
        return run({invoke, command, args}, then_sync);
    };

    // The 2-entry archive of a page opened on a small patch: start-up is most of what it takes.
    const fs::path small_grf = work / "small.grf";
    write_archive(small_grf, 2, make_payloads(8000));
    const std::string grf_only = args_file("list.json", {{"grfPath", grf.string()}});
    const std::string columns = args_file("columns.json", {{"grfPath", grf.string()}, {"columns", true}});
    const std::string first_rows =
        args_file("first.json", {{"grfPath", grf.string()}, {"firstRows", 64}, {"locale", "en-US"}});
    const std::string small_only = args_file("small.json", {{"grfPath", small_grf.string()}});
    const std::string last =
        args_file("read.json", {{"grfPath", grf.string()}, {"path", entry_name(entries - 1)}});
    // Renames one entry there and back again, one call each round.
    const std::string middle = decode_euc_kr(entry_name(entries / 2));
    const std::string there =
        args_file("there.json", {{"grfPath", grf.string()}, {"renameMap", {{middle, "data\\renamed.bmp"}}}});
    const std::string back =
        args_file("back.json", {{"grfPath", grf.string()}, {"renameMap", {{"data\\renamed.bmp", middle}}}});

    // Every program runs once a round, so a machine whose speed drifts weighs on all alike.
    struct Timed {
        std::function<Run(int)> once;
        std::vector<Run> runs;
    };
    std::vector<Timed> timed = {
        {[&](int) {
             return run({baseline, grf.string()});
         },
         {}},
        {[&](int) {
             return run({baseline, grf.string(), "--deflate"});
         },
         {}},
        // The same two baselines as a plain script, the form they were first measured in.
        {[&](int) {
             return run({python, script, grf.string()});
         },
         {}},
        {[&](int) {
             return run({python, script, grf.string(), "--deflate"});
         },
         {}},
        // The least a rename can take here with the compressor whose bytes it writes.
        {[&](int) {
             return run({baseline, grf.string(), "--floor-deflate"});
         },
         {}},
        {[&](int) { return tovik("grf_list_all_files", grf_only); }, {}},
        {[&](int) { return tovik("grf_read_file", last); }, {}},
        {[&](int round) { return tovik("grf_save_changes", round % 2 == 0 ? there : back); }, {}},
        {[&](int) {
             return run({baseline, small_grf.string()});
         },
         {}},
    };
    // The commands held to earlier ratios, each beside its floor (0: the large table's read, 8:
    // the small one's); the first two are timed above.
    struct Held {
        const char* what;
        std::size_t floor;
        std::string command, args;
        bool earlier;  // the earlier builds have the command (theirs had no first rows)
    };
    const std::vector<Held> held = {
        {"list records", 0, "grf_list_all_files", grf_only, true},
        {"read one entry", 0, "grf_read_file", last, true},
        {"list columns", 0, "grf_list_all_files", columns, true},
        {"first 64 rows", 0, "grf_list_all_files", first_rows, false},
        {"list 2 entries", 8, "grf_list_all_files", small_only, true},
    };
    std::vector<std::size_t> held_at = {5, 6};  // where each held command's runs are
    for (std::size_t i = held_at.size(); i < held.size(); ++i) {
        held_at.push_back(timed.size());
        timed.push_back({[&, i](int) { return tovik(held[i].command, held[i].args); }, {}});
    }
    const char* earlier_invoke = std::getenv("TOVIK_BENCH_EARLIER_INVOKE");
    const std::size_t earlier_at = timed.size();
    if (earlier_invoke)
        for (const Held& h : held)
            timed.push_back({[&, h](int) {
                                 return h.earlier ? run({earlier_invoke, h.command, h.args}) : Run{};
                             },
                             {}});
    for (int round = 0; round < runs; ++round)
        for (Timed& t : timed) t.runs.push_back(t.once(round));
    if (runs % 2 == 1) tovik("grf_save_changes", back);
    const Run table_read = median(timed[0].runs), table_deflate = median(timed[1].runs),
              script_read = median(timed[2].runs), script_deflate = median(timed[3].runs),
              rename_floor = median(timed[4].runs), listing = median(timed[5].runs),
              read_one = median(timed[6].runs), rename = median(timed[7].runs);

    report("list all files", listing, "read + inflate the table", table_read, 0.7);
    report("list all files", listing, "the same as a script", script_read, 0.7);
    std::printf("%-26s peak memory %.1f MiB (target < 100 MiB)\n", "",
                peak_memory_kb({invoke, "grf_list_all_files", grf_only}, work) / 1024.0);
    report("read one entry", read_one, "read + inflate the table", table_read, 0.35);
    report("read one entry", read_one, "the same as a script", script_read, 0.35);
    report("rename one entry", rename, "table read + level-6 deflate", table_deflate, 0.45);
    report("rename one entry", rename, "the same as a script", script_deflate, 0.45);
    std::printf(
        "%-26s %8.1f ms | libdeflate inflate + level-6 deflate alone: %.2f of the first, %.2f of the "
        "script\n",
        "  floor of a rename", rename_floor.seconds * 1e3, rename_floor.seconds / table_deflate.seconds,
        rename_floor.seconds / script_deflate.seconds);

    // Each held command's ratios to its floor (wall and processor time) beside the earlier ones,
    // and its instructions beside the earlier build's.
    const auto earlier = earlier_figures(TOVIK_BENCH_SOURCE_DIR "/grf_process_earlier.tsv");
    std::printf("%s\n", entries == 250000
                            ? "wall, processor time and instructions, against the earlier figures "
                              "(grf_process_earlier.tsv):"
                            : "wall, processor time and instructions (the earlier figures are of 250,000 "
                              "entries: not compared):");
    const auto cpu_ratio = [&](std::size_t at, std::size_t floor) {
        return median_cpu(timed[at].runs) / median_cpu(timed[floor].runs);
    };
    const auto command_argv = [&](const std::string& program, const Held& h) {
        return std::vector<std::string>{program, h.command, h.args};
    };
    std::vector<std::uint64_t> counted(held.size()), earlier_counted(held.size());
    for (std::size_t i = 0; i < held.size(); ++i) {
        counted[i] = instructions(command_argv(invoke, held[i]), work);
        if (earlier_invoke && held[i].earlier)
            earlier_counted[i] = instructions(command_argv(earlier_invoke, held[i]), work);
    }
    for (std::size_t i = 0; i < held.size(); ++i) {
        const Run& floor_wall = median(timed[held[i].floor].runs);
        const double wall = median(timed[held_at[i]].runs).seconds;
        const double took = median_cpu(timed[held_at[i]].runs), floor = median_cpu(timed[held[i].floor].runs);
        const double ratio = took / floor;
        std::printf("%-15s wall %7.1f ms, %5.2f of its floor | cpu %7.1f ms, floor %7.1f ms, ratio %5.2f",
                    held[i].what, wall * 1e3, wall / floor_wall.seconds, took * 1e3, floor * 1e3, ratio);
        auto before = earlier.find(held[i].what);
        const bool compared = entries == 250000 && before != earlier.end();
        if (compared)
            std::printf(" | earlier %5.2f, now / earlier %5.2f", before->second.ratio,
                        ratio / before->second.ratio);
        // The earlier count: measured in this run, else the data file's.
        std::uint64_t then = earlier_counted[i];
        if (!then && compared) then = before->second.instructions;
        if (counted[i]) std::printf(" | %.1fM instructions", counted[i] / 1e6);
        if (counted[i] && then)
            std::printf(", earlier %.1fM, now / earlier %5.3f", then / 1e6, 1.0 * counted[i] / then);
        if (counted[i] && then)
            std::printf(" %s", counted[i] <= then * (1 + kInstructionNoise) ? "no slower" : "SLOWER");
        else if (compared)
            std::printf(" %s", ratio <= before->second.ratio * (1 + kEarlierNoise) ? "no slower" : "SLOWER");
        std::printf("\n");
    }
    if (earlier_invoke) {
        std::printf("the build of %s, as lines of the data file:\n", earlier_invoke);
        for (std::size_t i = 0; i < held.size(); ++i)
            if (held[i].earlier)
                std::printf("%s\t%.3f\t%llu\n", held[i].what, cpu_ratio(earlier_at + i, held[i].floor),
                            static_cast<unsigned long long>(earlier_counted[i]));
    }

    if (argc > 4 && std::string(argv[4]) == "no-extract") return 0;  // the archive is kept
    // Extraction of everything by its place in the listing, as the page asks for it, beside the
    // write floor and tar of the very tree it wrote.
    auto source = FileSource::open(grf);
    auto listed = source ? parse_grf(*source, GrfToken::Make) : source.take_error();
    if (!listed) {
        std::fprintf(stderr, "%s\n", listed.error().c_str());
        return 1;
    }
    nlohmann::json indices = nlohmann::json::array();
    for (std::size_t i = 0; i < entries; ++i) indices.push_back(i);
    const std::string floor_program = (bin / "tovik_grf_write_floor").string();
    const fs::path tar_file = work / "tree.tar";
    const int tree_runs = std::max(1, runs / 4);
    std::vector<Run> extracts, floors, tars;
    for (int i = 0; i < tree_runs; ++i) {
        // Fresh folders each round, all removed at the end: removing 250,000 files is slow where
        // the disk discards on delete (minutes here), and a round after a removal would meet it.
        const std::string round = std::to_string(i);
        const fs::path out_dir = work / ("extracted" + round), floor_dir = work / ("floor" + round),
                       tar_dir = work / ("untarred" + round);
        const std::string extract = args_file("extract.json", {{"grfPath", grf.string()},
                                                               {"outputDir", out_dir.string()},
                                                               {"indices", indices},
                                                               {"listingToken", listed->listing_token}});
        ::sync();
        extracts.push_back(tovik("grf_extract_files", extract, true));
        if (i == 0) run({"/usr/bin/tar", "-cf", tar_file.string(), "-C", out_dir.string(), "."});
        ::sync();
        floors.push_back(run({floor_program, grf.string(), floor_dir.string()}, true));
        fs::create_directories(tar_dir);
        ::sync();
        tars.push_back(run({"/usr/bin/tar", "-xf", tar_file.string(), "-C", tar_dir.string()}, true));
    }
    const Run extracted = median(extracts), floor_run = median(floors);
    report("extract by index + sync", extracted, "write floor + sync", floor_run, 1.5);
    std::printf("%-26s cpu %8.1f ms | floor cpu %8.1f ms | ratio %5.2f\n", "", median_cpu(extracts) * 1e3,
                median_cpu(floors) * 1e3, median_cpu(extracts) / median_cpu(floors));
    const double archive_bytes = static_cast<double>(fs::file_size(grf));
    std::printf("%-26s read %.0f MiB in %llu reads, %.2f of the archive (goal about 1); the floor %.2f\n", "",
                extracted.read / 1048576.0, static_cast<unsigned long long>(extracted.reads),
                extracted.read / archive_bytes, floor_run.read / archive_bytes);
    report("extract by index + sync", extracted, "tar -xf + sync", median(tars), 0.95);

    fs::remove_all(work);
    return 0;
}
