#pragma once

// A native object shared by reference count between its engine owners and the scripts' handles.
// It lives while either count is above 0; the last engine owner's release cleans it up first.
class RefCounted
{
public:
    RefCounted() = default;
    virtual ~RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void AddReference() { ++m_RefCount; }
    // One engine owner less: cleans up at 0, deletes when no script handle is left either.
    void Release()
    {
        if (--m_RefCount <= 0)
            Cleanup();
        DeleteWhenUnreferenced();
    }

    void AddScriptReference() { ++m_ScriptRefCount; }
    // One script handle less (the handle was finalised): deletes when no reference is left.
    void ReleaseScriptReference()
    {
        --m_ScriptRefCount;
        DeleteWhenUnreferenced();
    }

    int GetRefCount() const { return m_RefCount; }
    int GetScriptRefCount() const { return m_ScriptRefCount; }

protected:
    virtual void Cleanup() = 0;

private:
    void DeleteWhenUnreferenced()
    {
        if (m_RefCount <= 0 && m_ScriptRefCount <= 0)
            delete this;
    }

    int m_RefCount = 1;
    int m_ScriptRefCount = 0;
};
