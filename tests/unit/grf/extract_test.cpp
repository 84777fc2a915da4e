// Extraction straight through extract_grf_entries, on a source that counts what it is asked for.
#include "commands/grf/extract.hpp"

#include <gtest/gtest.h>

#include <mutex>

#include "grf_fixture.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

namespace fs = std::filesystem;
using test::GrfFixture;
using test::incompressible;

// The bytes every read asked for, from workers on every core.
class CountingSource : public ByteSource {
   public:
    explicit CountingSource(std::string_view bytes) : memory_(bytes) {}
    std::uint64_t size() const override { return memory_.size(); }
    Result<std::string> read_at(std::uint64_t offset, std::size_t n) const override {
        std::lock_guard<std::mutex> lock(m_);
        bytes_read_ += n;
        ++reads_;
        return memory_.read_at(offset, n);
    }
    std::uint64_t bytes_read() const { return bytes_read_; }
    std::size_t reads() const { return reads_; }

   private:
    MemorySource memory_;
    mutable std::mutex m_;
    mutable std::uint64_t bytes_read_ = 0;
    mutable std::size_t reads_ = 0;
};

// Each entry of the archive under its own name.
std::vector<ExtractJob> every_entry(const GrfArchive& archive) {
    std::vector<ExtractJob> jobs;
    for (const GrfEntry& e : archive.entries) jobs.push_back(ExtractJob{&e, e.name, e.name});
    return jobs;
}

// Folders whose files lie mixed through the archive, each stretch of it holding some of every
// folder: each stored byte is read about once, however many folders it feeds, and a file far
// from the others is read alone, not with the bytes between.
TEST(Extraction, ReadsEachStoredByteAboutOnce) {
    constexpr std::size_t kFiles = 1200, kFolders = 6;
    GrfFixture f;
    for (std::size_t i = 0; i < kFiles; ++i)
        f.entries.emplace_back(
            "data\\folder" + std::to_string(i % kFolders) + "\\" + std::to_string(i) + ".bin",
            incompressible(2000, static_cast<unsigned>(i)));
    const std::string bytes = f.build();
    CountingSource source(bytes);
    auto archive = parse_grf(source);
    ASSERT_TRUE(archive) << archive.error();
    std::uint64_t stored = 0;
    for (const GrfEntry& e : archive->entries) stored += e.aligned_size;
    ASSERT_GT(stored, 2 * StoredWindow::kBytes);
    const struct {
        std::size_t every;
        double most_read;  // of the stored bytes of the files taken
    } cases[] = {{1, 1.0}, {2, 2.0}, {100, 1.0}};
    for (const auto& c : cases) {
        test::TempDir out;
        std::vector<ExtractJob> jobs;
        std::uint64_t taken = 0;
        for (std::size_t i = 0; i < kFiles; i += c.every) {
            const GrfEntry& e = archive->entries[i];
            jobs.push_back(ExtractJob{&e, e.name, e.name});
            taken += e.aligned_size;
        }
        const std::uint64_t before = source.bytes_read();
        auto written = extract_grf_entries(source, out.path(), jobs);
        ASSERT_TRUE(written) << written.error();
        EXPECT_EQ(*written, jobs.size());
        EXPECT_LE(source.bytes_read() - before, static_cast<std::uint64_t>(c.most_read * taken)) << c.every;
        for (std::size_t i = 0; i < kFiles; i += c.every)
            ASSERT_EQ(test::read_file(out.path() / "data" / ("folder" + std::to_string(i % kFolders)) /
                                      (std::to_string(i) + ".bin")),
                      f.entries[i].data)
                << i;
    }
    // Every file, in pieces of about StoredWindow::kBytes.
    test::TempDir out;
    std::vector<ExtractJob> jobs = every_entry(*archive);
    const std::size_t reads = source.reads();
    ASSERT_TRUE(extract_grf_entries(source, out.path(), jobs));
    EXPECT_LE(source.reads() - reads, stored / StoredWindow::kBytes * 2 + 1);
}

// More folders than a run keeps open, each file into a folder opened again for it, from every
// worker at once: each file is written whole, and no temporary is left.
TEST(Extraction, WritesIntoMoreFoldersThanItKeepsOpen) {
    constexpr std::size_t kFolders = 700, kFiles = 3 * kFolders;
    GrfFixture f;
    for (std::size_t i = 0; i < kFiles; ++i) {
        const std::string folder = "f" + std::to_string(i % kFolders);
        f.entries.emplace_back(folder + "\\" + std::to_string(i) + ".bin",
                               incompressible(100, static_cast<unsigned>(i)));
    }
    const std::string bytes = f.build();
    MemorySource source(bytes);
    auto archive = parse_grf(source);
    ASSERT_TRUE(archive) << archive.error();
    test::TempDir out;
    auto written = extract_grf_entries(source, out.path(), every_entry(*archive));
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(*written, kFiles);
    std::size_t found = 0;
    for (const auto& e : fs::recursive_directory_iterator(out.path())) {
        if (!e.is_regular_file()) continue;
        ++found;
        EXPECT_FALSE(is_extraction_temp_name(e.path().filename().string())) << e.path();
    }
    EXPECT_EQ(found, kFiles);
    for (std::size_t i = 0; i < kFiles; i += 97)
        EXPECT_EQ(
            test::read_file(out.path() / ("f" + std::to_string(i % kFolders)) / (std::to_string(i) + ".bin")),
            f.entries[i].data)
            << i;
}

// Files far apart written under one name: the last in list order is the one left, and the
// stretches around the others are still read once.
TEST(Extraction, OneNameTakesTheLastFileGivenWhereverItLies) {
    GrfFixture f;
    for (std::size_t i = 0; i < 900; ++i)
        f.entries.emplace_back("data\\" + std::to_string(i) + ".bin",
                               incompressible(2000, static_cast<unsigned>(i)));
    const std::string bytes = f.build();
    CountingSource source(bytes);
    auto archive = parse_grf(source);
    ASSERT_TRUE(archive) << archive.error();
    std::vector<ExtractJob> jobs = every_entry(*archive);
    jobs.push_back(ExtractJob{&archive->entries[899], "last", "data\\same.bin"});
    jobs.push_back(ExtractJob{&archive->entries[0], "first", "data\\same.bin"});
    jobs.push_back(ExtractJob{&archive->entries[450], "middle", "data\\same.bin"});
    test::TempDir out;
    const std::uint64_t before = source.bytes_read();
    auto written = extract_grf_entries(source, out.path(), jobs);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(*written, 901u);
    EXPECT_EQ(test::read_file(out.path() / "data" / "same.bin"), f.entries[450].data);
    EXPECT_EQ(test::read_file(out.path() / "data" / "7.bin"), f.entries[7].data);
    std::uint64_t stored = 0;
    for (const GrfEntry& e : archive->entries) stored += e.aligned_size;
    EXPECT_LE(source.bytes_read() - before, stored + 3 * 2100);
}

}  // namespace
}  // namespace tovik
