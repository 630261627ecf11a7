#pragma once

#include <cstddef>

// A node of an intrusive circular list; both links are null while the node is in no list.
class ListNode_
{
public:
    ListNode_() = default;
    ListNode_(const ListNode_&) = delete;
    ListNode_& operator=(const ListNode_&) = delete;

    bool IsInList() const { return m_Next != nullptr; }
    ListNode_* GetNext() const { return m_Next; }
    ListNode_* GetPrev() const { return m_Prev; }

private:
    friend class ListBase;

    ListNode_* m_Next = nullptr;
    ListNode_* m_Prev = nullptr;
};

// A node that knows the object owning it.
template <class T>
class ListNode : public ListNode_
{
public:
    explicit ListNode(T* data = nullptr) : m_Data(data) {}

    T* GetData() const { return m_Data; }
    void SetData(T* data) { m_Data = data; }
    T& operator*() const { return *m_Data; }
    T* operator->() const { return m_Data; }

private:
    T* m_Data;
};

// The untyped list: the head is a node that carries no data and links to itself when the list is empty.
// Nodes are never owned; an owner removes its node before it goes away.
class ListBase
{
public:
    ListBase() { m_Root.m_Next = m_Root.m_Prev = &m_Root; }
    ~ListBase() { clear(); }
    ListBase(const ListBase&) = delete;
    ListBase& operator=(const ListBase&) = delete;

    bool empty() const { return m_Root.m_Next == &m_Root; }
    size_t size() const
    {
        size_t count = 0;
        for (const ListNode_* node = m_Root.m_Next; node != &m_Root; node = node->m_Next)
            ++count;
        return count;
    }

    // Unlinks the node from any list, then appends it as the last node.
    void push_back(ListNode_& node) { insert_before(node, m_Root); }
    // Unlinks the node, then links it directly before position in next order
    // (directly after it in walks from the last node).
    void insert_after(ListNode_& node, ListNode_& position) { insert_before(node, position); }

    // Unlinks the node, then links it next to position in whatever list position is in.
    static void InsertNextTo(ListNode_& node, ListNode_& position) { insert_before(node, position); }

    // Nothing happens for a node in no list.
    static void RemoveNode(ListNode_& node)
    {
        if (node.m_Next == nullptr)
            return;
        node.m_Next->m_Prev = node.m_Prev;
        node.m_Prev->m_Next = node.m_Next;
        node.m_Next = nullptr;
        node.m_Prev = nullptr;
    }

    // Unlinks every node, from the last one back to the first.
    void clear()
    {
        ListNode_* node = m_Root.m_Prev;
        while (node != &m_Root)
        {
            ListNode_* previous = node->m_Prev;
            node->m_Next = nullptr;
            node->m_Prev = nullptr;
            node = previous;
        }
        m_Root.m_Next = m_Root.m_Prev = &m_Root;
    }

    ListNode_& root() { return m_Root; }
    const ListNode_& root() const { return m_Root; }
    ListNode_* first() const { return m_Root.m_Next; }
    ListNode_* last() const { return m_Root.m_Prev; }

private:
    static void insert_before(ListNode_& node, ListNode_& position)
    {
        RemoveNode(node);
        node.m_Next = &position;
        node.m_Prev = position.m_Prev;
        position.m_Prev->m_Next = &node;
        position.m_Prev = &node;
    }

    ListNode_ m_Root;
};

// A list of typed nodes. The engine walks it from the last node back to the first (rbegin to rend),
// so the most recently appended node is visited first.
template <class Node>
class List : public ListBase
{
public:
    class iterator
    {
    public:
        iterator(ListNode_* node, bool reverse) : m_Node(node), m_Reverse(reverse) {}
        Node& operator*() const { return static_cast<Node&>(*m_Node); }
        Node* operator->() const { return static_cast<Node*>(m_Node); }
        iterator& operator++()
        {
            m_Node = m_Reverse ? m_Node->GetPrev() : m_Node->GetNext();
            return *this;
        }
        bool operator==(const iterator& other) const { return m_Node == other.m_Node; }
        bool operator!=(const iterator& other) const { return m_Node != other.m_Node; }

    private:
        ListNode_* m_Node;
        bool m_Reverse;
    };

    iterator begin() { return iterator(first(), false); }
    iterator end() { return iterator(&root(), false); }
    iterator rbegin() { return iterator(last(), true); }
    iterator rend() { return iterator(&root(), true); }

    Node& front() { return static_cast<Node&>(*first()); }
    Node& back() { return static_cast<Node&>(*last()); }
};
