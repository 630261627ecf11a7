/*
 * Turns an assembly held in memory, or a whole file read from the path when no bytes are given,
 * into a loaded assembly. The data first becomes an image, the symbol file beside the path is
 * attached to it, and the image is then loaded as an assembly under the given path.
 */
#include "Runtime/Mono/MonoAssemblyLoading.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"

#include <string>

MonoAssembly* LoadAssemblyWrapper(const void* bytes, unsigned long length, const char* path)
{
    // The file's bytes live here, and bytes points into them when no bytes were passed.
    std::string contents;
    const std::string absolutePath = PathToAbsolutePath(path);
    if (bytes == nullptr)
    {
        if (!ReadStringFromFile(&contents, absolutePath))
            return nullptr;
        bytes = contents.data();
        length = contents.size();
    }

    MonoImageOpenStatus status = MONO_IMAGE_OK;
    // The third argument asks the runtime to copy the data, so contents may go out of scope when
    // this returns.
    MonoImage* image = mono_image_open_from_data_full(static_cast<char*>(const_cast<void*>(bytes)),
                                                      static_cast<uint32_t>(length), true, &status, false);
    if (image == nullptr || status != MONO_IMAGE_OK)
    {
        printf_console("Failed loading assembly %s\n", path);
        return nullptr;
    }
    // An image read from memory has no file the runtime could find its symbols beside.
    std::string symbols;
    if (ReadStringFromFile(&symbols, absolutePath + ".mdb") && !symbols.empty())
        mono_debug_open_image_from_memory(image, reinterpret_cast<const mono_byte*>(symbols.data()),
                                          static_cast<int>(symbols.size()));

    // Both failure paths print the same console message.
    MonoAssembly* assembly = mono_assembly_load_from_full(image, path, &status, false);
    if (assembly == nullptr || status != MONO_IMAGE_OK)
    {
        printf_console("Failed loading assembly %s\n", path);
        return nullptr;
    }
    return assembly;
}
