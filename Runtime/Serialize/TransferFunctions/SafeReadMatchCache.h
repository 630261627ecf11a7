#pragma once

#include "Runtime/Serialize/TypeTree.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What a tolerant read learns about a stored tree: for each stored node its children in order with
// their byte offsets, and which children answer a requested field name. Worked out once per stored
// node and requested name, then reused for every object read through the same stored tree (one cache
// per stored tree and class). Registered field renames are taken as they stand when first asked.
class SafeReadMatchCache
{
public:
    // The stored children that may answer one requested field of one stored node.
    struct Match
    {
        // Children carrying exactly the requested name, in stored order.
        std::vector<int> exact;
        // The first child with the requested name or a registered old name of it; -1 for none.
        int firstByAnyName = -1;
    };

    struct Node
    {
        std::vector<TypeTree::TypeTreeList::const_iterator> children;
        // Children whose walk only adds their byte size: no reads, no alignment.
        std::vector<bool> plain;
        // Sum of the byte sizes of the plain children before each child (and after the last).
        std::vector<int64_t> plainBytesBefore;
        // For each child, the first child at or after it that is not plain.
        std::vector<int> nextNonPlain;
    };

    const Node& GetNode(const TypeTree& node);
    // `allowedOldName(oldName)` tells whether a stored name is a registered old name of the field.
    template<class AllowedOldName>
    const Match& GetMatch(const TypeTree& node, const Node& info, const char* typeName, const char* name,
                          AllowedOldName&& allowedOldName);

private:
    struct Key
    {
        const TypeTree* node;
        std::string typeName;
        std::string name;
    };
    struct KeyView
    {
        const TypeTree* node;
        std::string_view typeName;
        std::string_view name;
    };
    struct KeyHash
    {
        using is_transparent = void;
        size_t operator()(const KeyView& key) const
        {
            const size_t a = std::hash<const void*>()(key.node);
            const size_t b = std::hash<std::string_view>()(key.typeName);
            const size_t c = std::hash<std::string_view>()(key.name);
            return a ^ (b * 31) ^ (c * 1000003);
        }
        size_t operator()(const Key& key) const { return (*this)(KeyView{key.node, key.typeName, key.name}); }
    };
    struct KeyEqual
    {
        using is_transparent = void;
        static KeyView View(const Key& key) { return KeyView{key.node, key.typeName, key.name}; }
        static KeyView View(const KeyView& key) { return key; }
        template<class A, class B>
        bool operator()(const A& a, const B& b) const
        {
            const KeyView x = View(a);
            const KeyView y = View(b);
            return x.node == y.node && x.typeName == y.typeName && x.name == y.name;
        }
    };

    std::unordered_map<const TypeTree*, Node> m_Nodes;
    std::unordered_map<Key, Match, KeyHash, KeyEqual> m_Matches;
};

template<class AllowedOldName>
const SafeReadMatchCache::Match& SafeReadMatchCache::GetMatch(const TypeTree& node, const Node& info,
                                                              const char* typeName, const char* name,
                                                              AllowedOldName&& allowedOldName)
{
    const KeyView view{&node, typeName, name};
    const auto found = m_Matches.find(view);
    if (found != m_Matches.end())
        return found->second;
    Match match;
    for (size_t i = 0; i < info.children.size(); ++i)
    {
        const std::string& childName = info.children[i]->m_Name;
        const bool exact = childName == name;
        if (exact)
            match.exact.push_back(static_cast<int>(i));
        if (match.firstByAnyName < 0 && (exact || allowedOldName(childName.c_str())))
            match.firstByAnyName = static_cast<int>(i);
    }
    return m_Matches.emplace(Key{&node, typeName, name}, std::move(match)).first->second;
}
