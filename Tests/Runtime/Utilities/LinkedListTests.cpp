/*
 * Tests an intrusive list: each Item embeds a ListNode that points back to it, and List links
 * those nodes without owning the items. Items live on the stack, so each test empties its lists
 * before they go out of scope. NextOrder walks begin to end and WalkOrder rbegin to rend;
 * comparing them shows where push_back and insert_after place nodes.
 */
#include "Runtime/Utilities/LinkedList.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct Item
{
    // The node is given this, so iterators can return the owning Item through GetData or
    // dereference.
    explicit Item(char inName) : name(inName), node(this) {}
    char name;
    ListNode<Item> node;
};

using ItemList = List<ListNode<Item>>;

std::string NextOrder(ItemList& list)
{
    std::string names;
    for (ItemList::iterator i = list.begin(); i != list.end(); ++i)
        names += (*i)->name;
    return names;
}

std::string WalkOrder(ItemList& list)
{
    std::string names;
    for (ItemList::iterator i = list.rbegin(); i != list.rend(); ++i)
        names += i->GetData()->name;
    return names;
}

TEST(List, WalksFromTheLastNodeVisitTheNewestFirst)
{
    Item a('A'), b('B'), c('C');
    ItemList list;
    list.push_back(a.node);
    list.push_back(b.node);
    list.push_back(c.node);
    EXPECT_EQ(NextOrder(list), "ABC");
    EXPECT_EQ(WalkOrder(list), "CBA");
    EXPECT_EQ(list.size(), 3u);
    list.clear();
}

TEST(List, InsertAfterLinksBeforeThePositionInNextOrder)
{
    Item a('A'), b('B'), c('C');
    ItemList list;
    list.push_back(a.node);
    list.push_back(b.node);
    // insert_after(c, b) puts C just before B in begin-to-end order, giving ACB.
    list.insert_after(c.node, b.node);
    EXPECT_EQ(NextOrder(list), "ACB");
    EXPECT_EQ(WalkOrder(list), "BCA");
    list.clear();
}

TEST(List, NodesMoveBetweenListsAndUnlinkCleanly)
{
    Item a('A'), b('B');
    ItemList first, second;
    first.push_back(a.node);
    first.push_back(b.node);
    // Pushing a node that is already in first moves it, leaving first with only B.
    second.push_back(a.node);
    EXPECT_EQ(NextOrder(first), "B");
    EXPECT_EQ(NextOrder(second), "A");

    // RemoveNode is static; calling it again on an unlinked node leaves both lists as they are.
    ItemList::RemoveNode(b.node);
    EXPECT_FALSE(b.node.IsInList());
    ItemList::RemoveNode(b.node);
    EXPECT_TRUE(first.empty());

    second.push_back(b.node);
    // clear unlinks every node and nulls its previous link.
    second.clear();
    EXPECT_TRUE(second.empty());
    EXPECT_FALSE(a.node.IsInList());
    EXPECT_EQ(a.node.GetPrev(), nullptr);
    EXPECT_FALSE(b.node.IsInList());
}
} // namespace
