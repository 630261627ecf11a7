/*
 * Fuzzes the serialized-file reader. Two seed files are written through the persistent manager,
 * and each of 50000 iterations mutates one of them and hands the bytes to a fresh manager as a
 * memory stream. When the manager keeps a file, every object is loaded and the references in each
 * TestAsset's list are followed. Output is captured during the run, and the test asserts only that
 * some mutations are accepted and yield objects.
 */
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Tests/Runtime/Serialize/DataFileTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Two valid files to start from: references, strings, arrays, both byte orders and two versions.
std::vector<std::vector<uint8_t>> SeedFiles()
{
    // The manager lives only while the seeds are written and is destroyed before returning, so
    // each iteration of the test creates its own.
    CreatePathNamePersistentManager(0, 2);
    std::vector<std::vector<uint8_t>> seeds;
    // The first seed is version 6 little-endian and the second is version 2 big-endian.
    for (const auto& [version, bigEndian] : {std::pair{6, false}, std::pair{2, true}})
    {
        TestAsset* a = new TestAsset(kCreateObjectDefault);
        TestAsset* b = new TestAsset(kCreateObjectDefault);
        a->SetName("first");
        a->m_Text = "some text";
        a->m_Other = b;
        // a lists itself once and b twice, and a and b point at each other, so loading has to cope
        // with cycles and repeated references.
        a->m_List = {a, b, b};
        b->m_Other = a;
        TestValue* c = new TestValue(kCreateObjectDefault);
        c->m_Ref = PPtr<TestValue>::FromInstanceID(b->GetInstanceID()); // of the wrong class
        const std::string path = "seed" + std::to_string(version);
        int32_t ids[] = {a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()};
        // File ID 0 lets the manager choose each object's file ID.
        int32_t fileIDs[] = {0, 0, 0};
        GetPersistentManager().MakeObjectsPersistent(ids, fileIDs, 3, path);
        FileIdentifier external;
        external.pathName = "elsewhere";
        SerializedFileWriter writer(version, bigEndian);
        writer.AddExternalRef(external);
        GetPersistentManager().WriteFile(path, {ids[0], ids[1], ids[2]}, writer);
        seeds.push_back(writer.Finish());
        DeleteDataFileTestObjects();
    }
    DestroyPathNamePersistentManager();
    return seeds;
}

std::vector<uint8_t> Mutate(const std::vector<uint8_t>& seed, std::mt19937& random)
{
    std::vector<uint8_t> bytes = seed;
    // Each file gets one to four edits.
    const int mutations = 1 + static_cast<int>(random() % 4);
    // The loop stops early once the buffer is empty, since picking a position needs a non-zero
    // size.
    for (int i = 0; i < mutations && !bytes.empty(); ++i)
    {
        const size_t at = random() % bytes.size();
        switch (random() % 6)
        {
        case 0: bytes[at] = static_cast<uint8_t>(random()); break;
        case 1: bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
        // The position is always below the size, so the file always shrinks; at position 0 it
        // becomes empty.
        case 2: bytes.resize(at); break;
        case 3: bytes.insert(bytes.begin() + at, static_cast<uint8_t>(random())); break;
        case 4:
        {
            // An extreme 32-bit value somewhere.
            const uint32_t values[] = {0, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 1, 5001};
            const uint32_t value = values[random() % 6];
            // The value is written low byte first and stops at the buffer end, so near the end
            // only part of it lands.
            for (size_t k = 0; k < 4 && at + k < bytes.size(); ++k)
                bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
            break;
        }
        default: bytes.erase(bytes.begin() + at); break;
        }
    }
    // Keep the file-size field right half of the time so that the metadata is reached.
    if (bytes.size() >= 12 && random() % 2 == 0)
    {
        const uint32_t size = static_cast<uint32_t>(bytes.size());
        // The length goes into bytes 4 to 7, most significant byte first: a 300-byte file gets 00
        // 00 01 2C.
        for (int k = 0; k < 4; ++k)
            bytes[4 + k] = static_cast<uint8_t>(size >> (24 - 8 * k));
    }
    return bytes;
}
} // namespace

TEST(SerializedFileFuzz, MutatedFilesOpenAndLoadWithoutCrashing)
{
    EnsureDataFileTestClassesRegistered();
    const std::vector<std::vector<uint8_t>> seeds = SeedFiles();
    std::mt19937 random(20261213);
    int accepted = 0;
    int loadedObjects = 0;
    CaptureStdout([&] {
        for (int iteration = 0; iteration < 50000; ++iteration)
        {
            // Even iterations mutate the version 6 seed and odd ones the version 2 seed.
            const std::vector<uint8_t> bytes = Mutate(seeds[iteration % seeds.size()], random);
            // A new manager per iteration keeps the registrations and objects of one mutated file
            // out of the next.
            PersistentManager& manager = CreatePathNamePersistentManager(0, 2);
            manager.LoadMemoryStream("fuzz", bytes.data(), static_cast<int>(bytes.size()));
            // A non-null file means the manager accepted the mutated bytes at this path.
            if (manager.GetSerializedFileInternal("fuzz") != nullptr)
            {
                ++accepted;
                manager.LoadFileCompletely("fuzz", nullptr, -1);
                std::set<int32_t> ids;
                manager.GetLoadedObjectIDsAtPath("fuzz", &ids);
                loadedObjects += static_cast<int>(ids.size());
                // Dereferencing each list entry forces its reference to resolve, which can read
                // further objects from the mutated data.
                for (int32_t id : ids)
                    if (TestAsset* asset = dynamic_instanceID_cast<TestAsset*>(id))
                        for (const PPtr<TestAsset>& reference : asset->m_List)
                            (void)static_cast<TestAsset*>(reference);
            }
            DeleteDataFileTestObjects();
            DestroyPathNamePersistentManager();
        }
    });
    EXPECT_GT(accepted, 0) << "some mutations must keep the file readable";
    EXPECT_GT(loadedObjects, 0) << "and some objects must be read from them";
    // This is printed after the capture ends, so the totals reach the console.
    std::printf("%d of 50000 mutated files accepted, %d objects read\n", accepted, loadedObjects);
}
