// Headgear generation with descriptions: a fresh run of N rows, then N more rows appended to
// that output. Both should grow linearly with N (and with the size of the existing files). The
// second pass of a list (its rows edited, merged over what it wrote before other lists' rows) is
// measured against reading and writing the same files durably, as the run must write them (see
// read_and_write_seconds): its `ratio` should stay under 3, and its peak memory near one copy of
// the bytes merged (`peak_copies`). A run of the command itself, its arguments given as the page
// sends them and the rows scripted from the renewal database, is measured the same way: into an
// empty folder its `ratio` should stay under 3, into one that holds 100,000 rows under 2.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>

#include "commands/describe/translate.hpp"
#include "commands/generate/generators.hpp"
#include "commands/output/row_record.hpp"
#include "item_scripts.hpp"
#include "lib/call_args.hpp"
#include "lib/dispatcher.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tovik;

class BenchResources : public ResourceLocator {
   public:
    explicit BenchResources(fs::path dir) : dir_(std::move(dir)) {}
    Result<fs::path> resource_dir() override { return dir_; }

   private:
    fs::path dir_;
};

class QuietLauncher : public Launcher {
   public:
    Result<void> open_folder(const fs::path&) override { return {}; }
    Result<void> open_file(const fs::path&) override { return {}; }
};

struct BenchDir {
    BenchDir() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("tovik-bench-" + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~BenchDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// The program's handle over a folder of its own.
struct BenchApp {
    BenchApp() {
        app.resources = &resources;
        app.launcher = &launcher;
    }
    BenchDir dir;
    BenchResources resources{dir.path};
    QuietLauncher launcher;
    App app;
};

GenerateParams headgear_params(std::size_t rows) {
    GenerateParams params;
    params.view_id_start = 3000;
    params.item_id_start = 500000;
    params.items.reserve(rows);
    for (std::size_t n = 0; n < rows; ++n) {
        const std::string id = std::to_string(n);
        params.items.push_back(ItemRow{"hat_" + id, "Bench Hat " + id, n % 2 ? "UM" : "U", "1", "3", "20",
                                       "1", "1", std::nullopt});
        params.descriptions.emplace(std::to_string(params.item_id_start + n),
                                    ItemDescription{"A hat for the bench.\nSecond line.",
                                                    "bonus bStr,1;\nbonus2 bSubEle,Ele_Fire,10;",
                                                    "Poring_Card,Drops_Card|bonus bLuk,3;"});
    }
    return params;
}

// The generator's own cost shows with a translator that does no work.
std::vector<std::string> two_fixed_lines(std::string_view) {
    return {"Str +1", "Fire resistance +10%"};
}

void run_or_fail(benchmark::State& state, App& app, const GenerateParams& params,
                 const generate::ScriptTranslator& translate) {
    Result<void> done = generate::generate_headgear(app, params, translate);
    if (!done) state.SkipWithError(done.error().c_str());
}

void BM_GenerateHeadgear(benchmark::State& state, generate::ScriptTranslator translate) {
    BenchApp bench;
    App& app = bench.app;
    const GenerateParams params = headgear_params(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) run_or_fail(state, app, params, translate);
    state.SetComplexityN(state.range(0));
}

void BM_AppendHeadgear(benchmark::State& state, generate::ScriptTranslator translate) {
    BenchApp bench;
    App& app = bench.app;
    GenerateParams params = headgear_params(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        params.append = false;
        run_or_fail(state, app, params, translate);
        params.append = true;
        state.ResumeTiming();
        run_or_fail(state, app, params, translate);
    }
    state.SetComplexityN(state.range(0));
}

// The folder's files (the record and the lock aside) and their bytes.
std::vector<std::pair<fs::path, std::string>> folder_files(const fs::path& folder) {
    std::vector<std::pair<fs::path, std::string>> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().filename().string().front() == '.') continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(entry.path(), std::string((std::istreambuf_iterator<char>(in)),
                                                     std::istreambuf_iterator<char>()));
    }
    return files;
}

// The bytes written durably as the program must write them: each to a temporary file of the same
// folder, fdatasynced, renamed over its name.
void write_durably(const std::vector<std::pair<fs::path, std::string>>& files) {
    for (const auto& [path, bytes] : files) {
        const std::string copy = path.string() + ".copy";
        const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0) continue;
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t wrote = ::write(out, bytes.data() + at, bytes.size() - at);
            if (wrote <= 0) break;
            at += static_cast<std::size_t>(wrote);
        }
        ::fdatasync(out);
        ::close(out);
        fs::rename(copy, path);
    }
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every file of the folder read whole and written durably over itself: what a merge cannot go
// below.
double read_and_write_seconds(const fs::path& folder) {
    const auto start = std::chrono::steady_clock::now();
    write_durably(folder_files(folder));
    return seconds_since(start);
}

// What a run into a fresh folder cannot go below: the bytes it wrote written durably into the same
// folder, emptied as the run found it (the run's own files deleted first, as the run's folder was).
double fresh_write_seconds(const fs::path& generated, const fs::path& folder) {
    const std::vector<std::pair<fs::path, std::string>> files = folder_files(folder);
    fs::remove_all(generated);
    const auto start = std::chrono::steady_clock::now();
    fs::create_directories(folder);
    write_durably(files);
    return seconds_since(start);
}

// The bytes of the folder's files, the record aside.
double folder_bytes(const fs::path& folder) {
    double bytes = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
            bytes += static_cast<double>(entry.file_size());
    return bytes;
}

std::size_t resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// How far `work`, run in a child process, grows the resident memory at its peak; nullopt when it
// fails. The memory this process freed is given back first, so the child cannot reuse it unseen.
std::optional<double> peak_growth_bytes(const std::function<bool()>& work) {
    ::malloc_trim(0);
    const double before = static_cast<double>(resident_bytes());
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) ::_exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return static_cast<double>(usage.ru_maxrss) * 1024 - before;  // ru_maxrss is in KiB
}

// `edited` rows a list wrote before `others` rows of another list, then the list again with
// every row's name and script changed.
void BM_SecondPass(benchmark::State& state) {
    const auto edited = static_cast<std::size_t>(state.range(0));
    const auto others = static_cast<std::size_t>(state.range(1));
    BenchApp bench;
    BenchDir& dir = bench.dir;
    App& app = bench.app;
    GenerateParams list = headgear_params(edited);
    list.list = "edited";
    list.append = true;
    GenerateParams rest = headgear_params(others);
    rest.list = "others";
    rest.append = true;
    rest.item_id_start = list.item_id_start + static_cast<std::uint32_t>(edited);
    rest.view_id_start = list.view_id_start + static_cast<std::uint32_t>(edited);
    for (ItemRow& row : rest.items) row.sprite_name = "other_" + row.sprite_name;
    GenerateParams second = list;
    for (ItemRow& row : second.items) row.display_name += " (edited)";
    double merged = 0, baseline = 0;
    auto first_pass = [&] {
        fs::remove_all(dir.path / "generated");
        run_or_fail(state, app, list, two_fixed_lines);
        run_or_fail(state, app, rest, two_fixed_lines);
    };
    const fs::path folder = dir.path / "generated" / "headgear";
    for (auto _ : state) {
        state.PauseTiming();
        first_pass();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        run_or_fail(state, app, second, two_fixed_lines);
        merged += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        baseline += read_and_write_seconds(folder);
        state.ResumeTiming();
    }
    // The peak memory on its own pass, apart from the timed ones.
    first_pass();
    const double bytes = folder_bytes(folder);
    const std::optional<double> peak =
        peak_growth_bytes([&] { return generate::generate_headgear(app, second, two_fixed_lines).ok(); });
    if (!peak) state.SkipWithError("the pass measured for its memory failed");
    state.counters["merged_mb"] = bytes / 1e6;
    state.counters["peak_mb"] = peak.value_or(0) / 1e6;
    state.counters["peak_copies"] = bytes > 0 ? peak.value_or(0) / bytes : 0;
    std::error_code error;
    state.counters["record_mb"] =
        static_cast<double>(fs::file_size(folder / output::kRecordName, error)) / 1e6;
    state.counters["ratio"] = baseline > 0 ? merged / baseline : 0;
    const double runs = static_cast<double>(state.iterations());
    state.counters["pass_s"] = merged / runs;
    state.counters["read_write_s"] = baseline / runs;
}
BENCHMARK(BM_SecondPass)->Args({10000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);

// The script fields of the renewal equipment database, in file order; empty without the corpus.
const std::vector<std::string>& renewal_scripts() {
    static const std::vector<std::string> scripts = [] {
        std::vector<std::string> texts;
        auto read = tools::read_item_scripts_file(fs::path(TOVIK_SHARED_DIR) / "corpus" / "rathena" / "re" /
                                                  "item_db_equip.yml");
        if (read)
            for (tools::ItemScript& script : *read) texts.push_back(std::move(script.text));
        return texts;
    }();
    return scripts;
}

// `rows` headgears of the list `list`, each scripted from the database in turn, as the JSON text
// of a `generate_all` call.
std::string scripted_call_text(std::size_t rows, std::uint32_t first_row, const std::string& list) {
    const std::vector<std::string>& scripts = renewal_scripts();
    GenerateParams params = headgear_params(rows);
    params.item_id_start += first_row;
    params.view_id_start += first_row;
    params.list = list;
    params.append = true;
    params.descriptions.clear();
    for (std::size_t n = 0; n < rows; ++n) {
        params.items[n].sprite_name = list + "_" + params.items[n].sprite_name;
        // Each row's script is its own (a line feed more at each round through the database), as
        // in a list of distinct items, though the database has fewer.
        const std::string script = scripts[n % scripts.size()] + std::string(n / scripts.size(), '\n');
        params.descriptions.emplace(std::to_string(params.item_id_start + n),
                                    ItemDescription{"A hat for the bench.", script, ""});
    }
    OrderedJson call = OrderedJson::object();
    call[generate::kParamsKey] = encode_value(params);
    return call.dump();
}

// The processor time of the whole process, every thread's, in seconds.
double process_cpu_seconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The command as the window runs it: the arguments' text read into `args`, then dispatched. The
// time of its answer goes to `answered` and the process's processor time then to `answered_cpu`:
// what the body left is freed after it, as the window's worker frees it while the page already
// reads the answer.
bool run_call(benchmark::State& state, App& app, const std::string& call_text, CallArgs& args,
              std::chrono::steady_clock::time_point* answered = nullptr, double* answered_cpu = nullptr) {
    args = CallArgs::read(call_text);
    bool ok = false;
    std::string payload;
    dispatch_command(command_table(), app, "generate_all", args, false,
                     [&](bool answer_ok, std::string text) {
                         if (answered) *answered = std::chrono::steady_clock::now();
                         if (answered_cpu) *answered_cpu = process_cpu_seconds();
                         ok = answer_ok;
                         payload = std::move(text);
                     });
    if (!ok) state.SkipWithError(payload.c_str());
    return ok;
}

// `rows` scripted headgears of a list of their own, added to a folder that holds `existing` rows
// of another list (none: a fresh folder).
void BM_ScriptedRun(benchmark::State& state) {
    const auto rows = static_cast<std::size_t>(state.range(0));
    const auto existing = static_cast<std::size_t>(state.range(1));
    if (renewal_scripts().empty()) {
        state.SkipWithError("the shared corpus is absent");
        return;
    }
    BenchApp bench;
    BenchDir& dir = bench.dir;
    App& app = bench.app;
    const std::string earlier = existing ? scripted_call_text(existing, 0, "earlier") : std::string();
    const std::string added = scripted_call_text(rows, static_cast<std::uint32_t>(existing), "added");
    const fs::path folder = dir.path / "generated" / "headgear";
    double run_seconds = 0, answer_seconds = 0, answer_cpu_seconds = 0, baseline = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir.path / "generated");
        CallArgs args;
        if (existing && !run_call(state, app, earlier, args)) break;
        state.ResumeTiming();
        // Timed to the body's end, its leftovers freed; the window's worker frees the arguments
        // after that. The answer itself comes before the leftovers are freed.
        const auto start = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point answered = start;
        const double cpu_start = process_cpu_seconds();
        double cpu_answered = cpu_start;
        run_call(state, app, added, args, &answered, &cpu_answered);
        answer_cpu_seconds += cpu_answered - cpu_start;
        const auto end = std::chrono::steady_clock::now();
        run_seconds += std::chrono::duration<double>(end - start).count();
        answer_seconds += std::chrono::duration<double>(answered - start).count();
        state.PauseTiming();
        args = CallArgs();
        baseline +=
            existing ? read_and_write_seconds(folder) : fresh_write_seconds(dir.path / "generated", folder);
        state.ResumeTiming();
    }
    state.counters["written_mb"] = folder_bytes(folder) / 1e6;
    state.counters["ratio"] = baseline > 0 ? run_seconds / baseline : 0;
    state.counters["answer_ratio"] = baseline > 0 ? answer_seconds / baseline : 0;
    const double runs = static_cast<double>(state.iterations());
    state.counters["run_s"] = run_seconds / runs;
    state.counters["answer_s"] = answer_seconds / runs;
    // Every thread's processor time to the answer: what a busy machine moves least.
    state.counters["answer_cpu_s"] = answer_cpu_seconds / runs;
    state.counters["read_write_s"] = baseline / runs;
}
BENCHMARK(BM_ScriptedRun)
    ->Args({10000, 0})
    ->Args({10000, 100000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The arguments of a 10,000-row call read into its params record, as the dispatcher reads them (a
// simdjson document) and through nlohmann's tree, each freed after the read as a call frees them.
void BM_ReadParams(benchmark::State& state, bool document) {
    if (renewal_scripts().empty()) {
        state.SkipWithError("the shared corpus is absent");
        return;
    }
    const std::string text = scripted_call_text(10000, 0, "read");
    for (auto _ : state) {
        Result<GenerateParams> params = make_error("not read");
        if (document) {
            const CallArgs args = CallArgs::read(text);
            params = decode_record<GenerateParams>(*args.root().find(generate::kParamsKey));
        } else {
            const nlohmann::json tree = nlohmann::json::parse(text);
            params = decode_record<GenerateParams>(tree.at(generate::kParamsKey));
        }
        if (!params) state.SkipWithError(params.error().c_str());
        benchmark::DoNotOptimize(params);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_ReadParams, simdjson_document, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadParams, nlohmann_tree, false)->Unit(benchmark::kMillisecond);

#define TOVIK_ROWS \
    ->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)
BENCHMARK_CAPTURE(BM_GenerateHeadgear, translated, translate_item_script) TOVIK_ROWS;
BENCHMARK_CAPTURE(BM_GenerateHeadgear, fixed_lines, two_fixed_lines) TOVIK_ROWS;
BENCHMARK_CAPTURE(BM_AppendHeadgear, translated, translate_item_script) TOVIK_ROWS;
BENCHMARK_CAPTURE(BM_AppendHeadgear, fixed_lines, two_fixed_lines) TOVIK_ROWS;

}  // namespace

BENCHMARK_MAIN();
