#pragma once

#include "External/brisol/Library/GlobalShaderState.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceTestSupport.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Shader assets and materials over a device that records its GL calls. Objects a test makes through
// Track are destroyed after it, and a manager it puts in a context slot is taken out again.
class ShaderAssetTest : public RecordedDeviceTest
{
protected:
    void SetUp() override
    {
        EnsureClassesRegistered();
        RecordedDeviceTest::SetUp();
    }
    void TearDown() override
    {
        for (auto id = m_Objects.rbegin(); id != m_Objects.rend(); ++id)
            if (Object* object = Object::IDToPointer(*id))
                DestroyObject(object);
        for (const int slot : m_Slots)
            GetManagerContext().m_Managers[slot] = nullptr;
        Brisol::currentShader = nullptr;
        Brisol::currentPass = nullptr;
        RecordedDeviceTest::TearDown();
    }

    template<class T>
    T* Track(T* object)
    {
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }
    template<class T>
    T* Make()
    {
        T* object = Track(new T(kCreateObjectDefault));
        object->Reset();
        return object;
    }
    Shader* MakeShader(const std::string& text, const std::string& assetName = "")
    {
        Shader* shader = Track(new Shader(kCreateObjectDefault));
        shader->SetName(assetName);
        shader->SetScript(text);
        return shader;
    }
    void PutInSlot(int slot, Object* manager)
    {
        GetManagerContext().m_Managers[slot] = manager;
        m_Slots.push_back(slot);
    }

private:
    std::vector<int32_t> m_Objects;
    std::vector<int> m_Slots;
};
