#pragma once

#include "External/brisol/Library/FastPropertyName.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/TavikPropertySheet.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace Brisol
{
class PropertySheet;
}
class Texture;

namespace Tavik
{
// An asset that draws with one shader and the values it gives the shader's properties. The run-time
// sheet the passes read is built from them on first need.
class Material : public TransferRedirects<Material, NamedObject>
{
public:
    using Super = NamedObject;

    // The top bit of the render queue marks a queue a script chose.
    static constexpr int32_t kScriptQueueBit = static_cast<int32_t>(0x80000000u);

    explicit Material(ObjectCreationMode mode);
    ~Material() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int GetClassID() const override;

    float GetFloat(Brisol::FastPropertyName name);
    ColorRGBAf GetColor(Brisol::FastPropertyName name);
    const Matrix4x4f& GetMatrix(Brisol::FastPropertyName name);
    bool HasProperty(Brisol::FastPropertyName name);
    Texture* GetTexture(Brisol::FastPropertyName name);
    Vector2f GetTextureScale(Brisol::FastPropertyName name) const;
    Vector2f GetTextureOffset(Brisol::FastPropertyName name) const;

    void SetFloat(Brisol::FastPropertyName name, float value);
    void SetColor(Brisol::FastPropertyName name, const ColorRGBAf& color);
    void SetColorIndexed(Brisol::FastPropertyName name, int component, float value);
    void SetTexture(Brisol::FastPropertyName name, Texture* texture);
    void SetTextureOffset(Brisol::FastPropertyName name, const Vector2f& offset);
    void SetTextureScale(Brisol::FastPropertyName name, const Vector2f& scale);
    void SetTextureScaleAndOffsetIndexed(Brisol::FastPropertyName name, int index, float value);
    void SetMatrix(Brisol::FastPropertyName name, const Matrix4x4f& matrix);
    void SetTextureRotation(Brisol::FastPropertyName name, float degrees);

    // The shader, or the built-in default shader when it has none; never null.
    Shader* GetShader() const;
    void SetShader(Shader* shader);
    int GetPassCount() const;
    const std::string& GetTag(const std::string& tag, bool firstSubShaderOnly, const std::string& defaultValue) const;
    bool GetRequiresRenderToTexture() const;
    bool SetPass(int pass);
    bool SetPassWithShader(int pass, Shader* shader, int subShader);
    void BecameVisible();
    void BecameInvisible();

    void BuildProperties();
    // The run-time sheet, built first when there is none.
    Brisol::PropertySheet& GetOrBuildProperties();
    Brisol::PropertySheet* GetRuntimeProperties() const { return m_RuntimeProperties; }
    // Frees the run-time sheet and keeps a deep copy of the given one in its place; the saved values stay.
    void CopyRuntimePropertiesFrom(const Brisol::PropertySheet& source);

    // The low 31 bits; SetCustomRenderQueue marks the queue as chosen by a script.
    int GetRenderQueue() const { return m_RenderQueue & ~kScriptQueueBit; }
    int32_t GetRawRenderQueue() const { return m_RenderQueue; }
    void SetCustomRenderQueue(int queue) { m_RenderQueue = queue | kScriptQueueBit; }
    int32_t GetOwnerInstanceID() const { return m_OwnerInstanceID; }
    bool GetWantsVisibilityEvents() const { return m_WantsVisibilityEvents != 0; }
    PPtr<Shader> GetShaderReference() const { return m_Shader; }
    TavikPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    ListNode<Material>& GetShaderUserNode() { return m_ShaderUserNode; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void GetCurrentState(Material*& material, Shader*& shader, int& subShader, int& pass);
    static Material* CreateMaterial(Shader& shader, int hideFlags);
    static Material* CreateMaterial(const char* shaderText, int hideFlags);
    static Material* CreateMaterial(const Material& source, int hideFlags);
    static Material* GetDefault();
    // The owner's own copy of the material (of "Default-Diffuse.mat" for null); null, with an
    // error, when the built-in material cannot be loaded.
    static Material* GetInstantiatedMaterial(Material* material, Object& owner);

    static int GetClassIDStatic() { return 21; }
    static const char* GetTypeString() { return "Material"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    void DeleteRuntimeProperties();
    // The shader's queue unless a script chose one.
    void FollowShaderQueue(const Shader& shader);

    PPtr<Shader> m_Shader;
    Brisol::PropertySheet* m_RuntimeProperties = nullptr;
    int32_t m_RenderQueue = 2000;
    int32_t m_OwnerInstanceID = 0;
    TavikPropertySheet m_SavedProperties;
    uint8_t m_WantsVisibilityEvents = 0;
    ListNode<Material> m_ShaderUserNode;
};

template<class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Shader, "m_Shader", 2);
    // Older stored materials keep the saved properties they had.
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        if (!transfer.IsCurrentVersion())
            return;
    }
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}

extern Material* s_CurrentMaterial;
extern Shader* s_CurrentShader;
extern int s_CurrentSubshaderIndex;
extern int s_CurrentPassIndex;
} // namespace Tavik

void ForceInclude_Material();
