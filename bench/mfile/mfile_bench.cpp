// Speed of the MFILE layer against the plain calls it stands for:
// copy_file_data between files against a plain fread/fwrite loop with the
// same 256 KiB buffer, and memory-file reads and writes against memcpy.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <vantix/fileops.h>
#include <vantix/mfile.h>

namespace {

constexpr std::size_t copy_size = 64u << 20; // 64 MiB
constexpr std::size_t chunk_size = 262144;

// A 64 MiB source file and a destination path, made once per process.
struct copy_files {
    // Both paths are fixed names in the system's temporary directory, so two runs at the same time
    // would share and overwrite each other's files.
    std::string source;
    std::string destination;
    copy_files() {
        const auto dir = std::filesystem::temp_directory_path();
        source = (dir / "vantix_bench_source.bin").string();
        destination = (dir / "vantix_bench_destination.bin").string();
        std::vector<unsigned char> bytes(copy_size);
        // The cast keeps the low 8 bits. As 31 is odd, the pattern goes through all 256 byte
        // values before it repeats: index 8 gives 248, and index 9 gives 279, stored as 23.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(i * 31);
        FILE *out = std::fopen(source.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    ~copy_files() {
        std::remove(source.c_str());
        std::remove(destination.c_str());
    }
};

// The function-local static is built on the first call, so a run filtered to the memory benchmarks
// never writes the 64 MiB file. Its destructor removes both files at normal program exit.
const copy_files &files() {
    static const copy_files instance;
    return instance;
}

void BM_CopyFileData(benchmark::State &state) {
    // Fetched before the loop, so that creating the source file is not timed.
    const copy_files &f = files();
    for (auto _ : state) {
        // Opening and closing are inside the timed loop here and in BM_PlainCopyLoop; keep the two
        // alike, or the comparison no longer measures the same work. Mode "wb" makes each pass
        // start from an empty destination.
        MFILE *source = mfopen(f.source.c_str(), "rb");
        MFILE *destination = mfopen(f.destination.c_str(), "wb");
        benchmark::DoNotOptimize(copy_file_data(source, destination, 0));
        mfclose(source);
        mfclose(destination);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * copy_size));
}
BENCHMARK(BM_CopyFileData)->Unit(benchmark::kMillisecond);

void BM_PlainCopyLoop(benchmark::State &state) {
    const copy_files &f = files();
    for (auto _ : state) {
        FILE *source = std::fopen(f.source.c_str(), "rb");
        FILE *destination = std::fopen(f.destination.c_str(), "wb");
        // Left uninitialised on purpose of the loop below: fread fills it, and only the got bytes
        // it reports are written out again.
        std::array<unsigned char, chunk_size> chunk;
        std::size_t got = 0;
        // The 64 MiB source gives 256 full chunks, and the 257th fread returns 0 and ends the
        // loop. A short chunk would also be copied correctly, since got and not the chunk size is
        // written.
        while ((got = std::fread(chunk.data(), 1, chunk.size(), source)) > 0)
            std::fwrite(chunk.data(), 1, got, destination);
        std::fclose(source);
        // fclose flushes what stdio still buffers, so it has to stay inside the timed loop for the
        // whole copy to be counted.
        std::fclose(destination);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * copy_size));
}
BENCHMARK(BM_PlainCopyLoop)->Unit(benchmark::kMillisecond);

// Memory transfers of state.range(0) bytes, walking through a 1 MiB buffer.
constexpr std::size_t memory_size = 1u << 20;

void BM_MemoryFileRead(benchmark::State &state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<unsigned char> memory(memory_size, 7);
    std::vector<unsigned char> out(n);
    // The handle works on the vector's own storage, so memory must not be resized while it is
    // open. The last argument is the full size because there is content to read from the start;
    // BM_MemoryFileWrite passes 0 there.
    MFILE *handle = mfopen_memfile(memory.data(), memory_size, memory_size);
    for (auto _ : state) {
        // A short count means the end of the buffer was reached, so the handle is rewound and the
        // read repeated. With n = 65536, 16 reads use up the 1 MiB and the 17th falls short; that
        // extra call and the seek are part of the measured time.
        if (mfread(out.data(), 1, n, handle) < n) {
            mfseek(handle, 0, SEEK_SET);
            mfread(out.data(), 1, n, handle);
        }
        // Passing the pointer out and then clobbering memory makes the compiler treat the copied
        // bytes as used, so the transfer cannot be dropped.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    mfclose(handle);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_MemcpyRead(benchmark::State &state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<unsigned char> memory(memory_size, 7);
    std::vector<unsigned char> out(n);
    std::size_t at = 0;
    for (auto _ : state) {
        // The subtraction cannot wrap below zero, because at never exceeds memory_size as long as
        // n does not. With n = 4096, at reaches 1048576 after 256 copies, the remainder is 0, and
        // the walk starts again at 0.
        if (memory_size - at < n) at = 0;
        std::memcpy(out.data(), memory.data() + at, n);
        at += n;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_MemoryFileWrite(benchmark::State &state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<unsigned char> memory(memory_size);
    std::vector<unsigned char> in(n, 9);
    MFILE *handle = mfopen_memfile(memory.data(), memory_size, 0);
    for (auto _ : state) {
        // Once the fixed buffer is full the write comes up short, and the walk starts over,
        // overwriting the earlier bytes.
        if (mfwrite(in.data(), 1, n, handle) < n) {
            mfseek(handle, 0, SEEK_SET);
            mfwrite(in.data(), 1, n, handle);
        }
        // The buffer behind the handle is what must count as used here, as it is the destination
        // of the write.
        benchmark::DoNotOptimize(memory.data());
        benchmark::ClobberMemory();
    }
    mfclose(handle);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_MemcpyWrite(benchmark::State &state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<unsigned char> memory(memory_size);
    std::vector<unsigned char> in(n, 9);
    std::size_t at = 0;
    for (auto _ : state) {
        if (memory_size - at < n) at = 0;
        std::memcpy(memory.data() + at, in.data(), n);
        at += n;
        benchmark::DoNotOptimize(memory.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

// Each size divides the 1 MiB buffer evenly, so a walk ends exactly at its end. A new size must
// not exceed memory_size, or the memcpy loops would run past the buffer.
BENCHMARK(BM_MemoryFileRead)->Arg(16)->Arg(4096)->Arg(65536);
BENCHMARK(BM_MemcpyRead)->Arg(16)->Arg(4096)->Arg(65536);
BENCHMARK(BM_MemoryFileWrite)->Arg(16)->Arg(4096)->Arg(65536);
BENCHMARK(BM_MemcpyWrite)->Arg(16)->Arg(4096)->Arg(65536);

} // namespace

BENCHMARK_MAIN();
