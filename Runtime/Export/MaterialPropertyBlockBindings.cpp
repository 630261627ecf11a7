// The internal calls of TavikEngine.MaterialPropertyBlock: a fixed buffer of float, vector and
// matrix records that a script fills for one-off mesh draws. Each call takes the managed block
// itself; its first field holds the native block.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Export/GraphicsBindingUtility.h"
#include "Runtime/Export/MonoMaterialPropertyBlock.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Utilities/LogAssert.h"

#include <string>

namespace
{
MonoMaterialPropertyBlock& BlockOf(MonoObject* self)
{
    MonoMaterialPropertyBlock* block = GetMonoMaterialPropertyBlock(self);
    if (block == nullptr)
        RaiseNullException("The property block has no native block.");
    return *block;
}

// A record that does not fit into what is left of the buffer is dropped; the first such record of a
// block is reported, so a script learns why a value never arrives without a report every frame.
template <class Record>
void Append(MonoObject* self, const Record& record)
{
    MonoMaterialPropertyBlock& block = BlockOf(self);
    if (block.block.InternalAddProperty(&record.base, sizeof(Record)) || block.reportedFull)
        return;
    block.reportedFull = true;
    DebugStringToFile("MaterialPropertyBlock is full: a property that does not fit into its " +
                          std::to_string(MaterialPropertyBlock::kBufferSize) + " bytes is dropped",
                      0, kGraphicsBindingsFile, 0, kLogModeScriptingWarning);
}

MaterialPropertyBase Head(int32_t nameID, MaterialPropertyBase::Type type)
{
    return MaterialPropertyBase{Brisol::PropertyNameFromIndex(nameID), type};
}
} // namespace

void MaterialPropertyBlock_CUSTOM_InitBlock(MonoObject* self)
{
    void* field = GetManagedFieldArea(CreationReceiver(self));
    MonoMaterialPropertyBlock*& held = *static_cast<MonoMaterialPropertyBlock**>(field);
    // Made again by reflection: the block it held goes first.
    if (held != nullptr)
        MonoMaterialPropertyBlock::Release(held);
    auto* block = new MonoMaterialPropertyBlock();
    held = block;
    block->Retain();
}

// Runs on the finaliser thread once the managed block is unreachable.
void MaterialPropertyBlock_CUSTOM_DestroyBlock(MonoObject* self)
{
    if (MonoMaterialPropertyBlock* block = GetMonoMaterialPropertyBlock(self))
        MonoMaterialPropertyBlock::Release(block);
}

void MaterialPropertyBlock_CUSTOM_AddFloat(MonoObject* self, int32_t nameID, float value)
{
    Append(self, MaterialPropertyFloat{Head(nameID, MaterialPropertyBase::kFloat), value});
}

void MaterialPropertyBlock_CUSTOM_AddVector(MonoObject* self, int32_t nameID, const Vector4f& value)
{
    Append(self, MaterialPropertyVector{Head(nameID, MaterialPropertyBase::kVector), {value.x, value.y, value.z, value.w}});
}

void MaterialPropertyBlock_CUSTOM_AddColor(MonoObject* self, int32_t nameID, const ColorRGBAf& value)
{
    Append(self, MaterialPropertyVector{Head(nameID, MaterialPropertyBase::kVector), {value.r, value.g, value.b, value.a}});
}

void MaterialPropertyBlock_CUSTOM_AddMatrix(MonoObject* self, int32_t nameID, const Matrix4x4f& value)
{
    Append(self, MaterialPropertyMatrix{Head(nameID, MaterialPropertyBase::kMatrix), value});
}

void MaterialPropertyBlock_CUSTOM_Clear(MonoObject* self)
{
    BlockOf(self).block.Clear();
}
